// The message seam of the benchmarks that run the whole window: each message box is said on
// stderr instead of shown, and a question is answered No.
#pragma once

#include <cstdio>

#include "ui/MessageSeam.h"

namespace bench {

class SayingMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget*, const QString& text, const QString&, MessageButtons,
                       MessageIcon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MessageAnswer::No;
    }
};

}  // namespace bench
