// The embedded bold face and the fonts made from it. Text positions on the pages assume cell
// heights (ascent plus descent) of 16, 20, 24 and 30 pixels, so fonts are sized by their
// cell, not by their em.
#pragma once

#include <QFont>
#include <QString>

inline constexpr char kSkinFontFamily[] = "Myriad Pro";

// Where the embedded face is read from; tests point it at other files.
QString EmbeddedFontPath();
void SetEmbeddedFontPath(const QString& path);

struct FontRegistration {
    enum class Result { Missing, Registered, Failed };
    Result result = Result::Missing;
    int id = -1;  // application font id while registered
};

// Registers the embedded face for this process only and makes it answer to kSkinFontFamily.
FontRegistration RegisterEmbeddedFont();
void ReleaseEmbeddedFont(int id);

// Bold, antialiased kSkinFontFamily whose ascent plus descent is `cellHeight` pixels, or the
// largest size below it when no whole pixel size of the face fits exactly (the embedded face
// fits 16, 20 and 24 exactly and gives 29 for 30).
QFont MakeCellFont(int cellHeight);
