// Per-user settings: intensities and names keyed by wavelength, and the trigger data sent.
#pragma once

class SettingsStore {};
