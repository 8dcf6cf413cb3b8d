/*
 * Runs xwd on one window and decodes the dump it prints; a failed run and an unreadable dump both
 * give a null image.
 */
#include "tests/tour/WindowPicture.h"

#include "tests/tour/ChildProcess.h"
#include "tests/tour/XwdImage.h"

namespace tour {

QImage CaptureWindow(const QProcessEnvironment& environment, const WindowId& window) {
    const ToolRun run =
        RunTool(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), window},
                environment, 10000);
    return run.Succeeded() ? DecodeXwd(run.out) : QImage();
}

}  // namespace tour
