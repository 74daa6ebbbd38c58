#include "ui/history_panel.h"
