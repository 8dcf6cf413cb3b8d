// Reaches the screens with angle brackets.
#pragma once

#include <screens/MainPage.h>
