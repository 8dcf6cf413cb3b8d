/*
 * Polls the caller's screenshot function until the picture matches a stored PNG or, in update
 * mode, until two shots in a row are equal and can be stored as that PNG. Check picks the mode,
 * which is fixed when the object is made, and both ways return an empty string for success and a
 * message otherwise.
 */
#include "tests/tour/ReferencePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "tests/tour/Waiting.h"

namespace tour {

namespace {

constexpr int kStillFor = 400;  // ms between two identical pictures of a window at rest
constexpr qint64 kLargestReference = 16 * 1024 * 1024;

// A missing file, a link, one that is too large and one that cannot be decoded all give a null
// image, which Check reports as no reference.
QImage LoadReference(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > kLargestReference) {
        return {};
    }
    return QImage(path, "PNG");
}

}  // namespace

ReferencePictures::ReferencePictures(QString referenceDir, QString failureDir)
    : m_referenceDir(std::move(referenceDir)),
      m_failureDir(std::move(failureDir)),
      m_updating(qEnvironmentVariable("NB800_TOUR_UPDATE") == u"1") {}

QString ReferencePictures::ReferencePath(const QString& step) const {
    return QDir(m_referenceDir).filePath(step + QStringLiteral(".png"));
}

QString ReferencePictures::Check(const QString& step, const std::function<QImage()>& shoot,
                                 int milliseconds, const Tolerance& tolerance) const {
    // Decided before the reference is loaded, so a step that has none yet can get its first one.
    // The tolerance is not used on this path.
    if (m_updating) {
        return Update(step, shoot, milliseconds);
    }
    const QImage reference = LoadReference(ReferencePath(step));
    if (reference.isNull()) {
        return QStringLiteral(
                   "%1: no reference picture %2 (make it with NB800_TOUR_UPDATE=1 "
                   "and review it)")
            .arg(step, ReferencePath(step));
    }
    // Kept outside the lambda so that the last attempt is still there for the failure pictures and
    // the message.
    QImage actual;
    PictureDifference difference;
    const bool shown = WaitUntil(
        [&] {
            actual = shoot();
            // A failed capture, a null image, compares as not the same size, so it is simply tried
            // again until the time is up.
            difference = Compare(actual, reference, tolerance);
            return difference.Within(tolerance);
        },
        milliseconds);
    if (shown) {
        return {};
    }

    QDir().mkpath(m_failureDir);
    const QString actualPath = QDir(m_failureDir).filePath(step + QStringLiteral(".actual.png"));
    const QString diffPath = QDir(m_failureDir).filePath(step + QStringLiteral(".diff.png"));
    if (!actual.isNull()) {
        actual.save(actualPath, "PNG");
    }
    // marked is null when the sizes differed or the last capture failed; there is then no picture
    // of differences to save.
    if (!difference.marked.isNull()) {
        difference.marked.save(diffPath, "PNG");
    }
    // A failed capture reads as a window of 0x0 here, since a null image has no width or height.
    const QString what = difference.sameSize
                             ? QStringLiteral("%1 pixels differ (at most %2 may)")
                                   .arg(difference.differing)
                                   .arg(tolerance.differingPixels)
                             : QStringLiteral("the window is %1x%2, the reference %3x%4")
                                   .arg(actual.width())
                                   .arg(actual.height())
                                   .arg(reference.width())
                                   .arg(reference.height());
    // The arg overload with several strings replaces them in one pass, so a percent sign inside a
    // path or `what` is left as it is.
    return QStringLiteral("%1: the window does not show %2: %3; see %4 and %5")
        .arg(step, ReferencePath(step), what, actualPath, diffPath);
}

QString ReferencePictures::Update(const QString& step, const std::function<QImage()>& shoot,
                                  int milliseconds) const {
    QImage previous = shoot();
    QImage current;
    const bool still = WaitUntil(
        [&] {
            // Sleeping inside the condition keeps the two compared pictures at least 400 ms apart,
            // however quickly WaitUntil asks again.
            QThread::msleep(kStillFor);
            current = shoot();
            // Two null images compare equal, so without the null check two failed captures would
            // pass for a window at rest.
            const bool same = !current.isNull() && current == previous;
            // Each shot is compared with the one just before it, not with the first, so a window
            // that changes and then settles is still accepted.
            previous = current;
            return same;
        },
        milliseconds);
    if (!still) {
        return QStringLiteral("%1: the window did not hold still for a new reference").arg(step);
    }
    // The result needs no check: if the folder cannot be made, the save below fails and reports
    // it.
    QDir().mkpath(m_referenceDir);
    if (!current.save(ReferencePath(step), "PNG")) {
        return QStringLiteral("%1: %2 cannot be written").arg(step, ReferencePath(step));
    }
    return {};
}

}  // namespace tour
