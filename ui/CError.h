// The skinned message popup.
#pragma once

class CError {};
