// The reviewed pictures a tour step is compared with, tests/tour/reference/<step>.png. A step
// waits until the window shows its picture (within the tolerance) or the time is up; then the
// screenshot and a picture of the differing pixels are written to the failure folder for
// review, and the step fails.
//
// With NB800_TOUR_UPDATE=1 in the environment each step instead waits until the window holds
// still and writes what it shows as the new reference: review every changed picture before
// committing it.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "tests/tour/PictureComparison.h"

namespace tour {

class ReferencePictures {
public:
    ReferencePictures(QString referenceDir, QString failureDir);

    bool Updating() const { return m_updating; }

    // Empty when `shoot` came to show the step's picture within `milliseconds`; else what
    // differs and where the pictures for review are.
    QString Check(const QString& step, const std::function<QImage()>& shoot, int milliseconds,
                  const Tolerance& tolerance = {}) const;

private:
    QString Update(const QString& step, const std::function<QImage()>& shoot,
                   int milliseconds) const;
    QString ReferencePath(const QString& step) const;

    QString m_referenceDir;
    QString m_failureDir;
    bool m_updating = false;
};

}  // namespace tour
