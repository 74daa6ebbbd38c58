#include "ui/comparison_tab.h"
