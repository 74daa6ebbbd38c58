#include "ui/channel_tab.h"
