// A model header reaching up to the pages: what the layering check must refuse.
#pragma once

#include "screens/MainPage.h"
