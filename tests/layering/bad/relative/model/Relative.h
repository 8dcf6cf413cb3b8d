// Reaches the screens through a relative path.
#pragma once

#include "../screens/MainPage.h"
