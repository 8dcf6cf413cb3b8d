"""One palette and one set of radii for every skin picture. Light falls from the top left."""

# Page background: light status band, dark instrument panel, light button band.
TOP_BAND = ("#e6e8eb", "#cdd1d5")       # y 0..20
TOP_BAND_END = 20
BOTTOM_BAND = ("#dde0e3", "#c2c6cb")    # y 348..423
BOTTOM_BAND_START = 348
PANEL = "#2e3237"                       # the dark field between the bands
PANEL_SHADOW = "#202327"                # under the top band's edge

# Bezels and edges.
BORDER = "#17191c"
RIM_LIGHT = "#8a9299"
RIM_DARK = "#2a2e33"

# Grey push buttons (labels are drawn over them in 189,198,198).
BUTTON_FACE = ("#60666d", "#3d4247")
BUTTON_FACE_PRESSED = ("#30343a", "#43484e")
BUTTON_RIM = ("#9aa1a8", "#2c3035")
BUTTON_RIM_PRESSED = ("#1e2125", "#5d636a")
BUTTON_SYMBOL = "#c4cccd"
SIGN_INK = "#959da3"

# Dark green display glass (texts are drawn over it in 132,255,132).
GLASS = ("#0f2c14", "#061809")
GLASS_EDGE = "#030904"
BEZEL_RIM = ("#7d858d", "#272b30")
BEZEL_FACE = ("#50565d", "#373c42")

# Raised plates on the dark panel (trigger and grouping columns).
PLATE = "#3b4046"
PLATE_RIM = ("#636a72", "#23272b")

# Light panels (alarms field, maintenance card); captions on them in 105,105,105.
LIGHT_FIELD = "#d6d9dc"
LIGHT_FIELD_RIM = ("#6d747b", "#33373c")
PAPER = ("#eef0f1", "#e4e7e9")          # sunken light boxes on the card

# Caption ink on dark plates and on the panel.
CAPTION_ON_DARK = "#bbc1c4"
SCALE_INK = "#9aa2a8"
ENGRAVE_SHADOW = "#15171a"

# Lamp colours: (lit core, lit edge, dark).
RED_LAMP = ("#ff6a5c", "#d81e12", "#4a2522")
BLUE_LAMP = ("#7cc4ff", "#1f7de0", "#1f3347")
GREEN_LAMP = ("#8dff9e", "#1fb845", "#1d3a24")
AMBER_LAMP = ("#ffd27a", "#e89400", "#4a3a1c")
LED_GREEN = "#3fd46a"

# Alarm tiles.
TILE_FACE = ("#33383e", "#202327")
SYMBOL_DIM = "#5e2c24"
SYMBOL_LIT = "#ff4636"
SYMBOL_GLOW = "#ff2414"

# Radii: controls, glass and wells inside them, large panels.
R_CONTROL = 6
R_INNER = 3
R_PANEL = 8
