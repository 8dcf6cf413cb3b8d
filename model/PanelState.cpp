#include "model/PanelState.h"

void PanelState::InitialiseValues() {}
void PanelState::ComputeDisplayOrder() {}
int PanelState::ColumnOf(int channel) const {
    for (int column = 0; column < kColumnCount; ++column) {
        if (m_displayOrder[static_cast<size_t>(column)] == channel) {
            return column;
        }
    }
    return 0;
}
