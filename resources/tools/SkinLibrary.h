#pragma once

#include <QFont>
#include <QImage>
#include <QMap>
#include <QString>

// The skin pictures of one folder, by number, rendered opaque at their own size.
class SkinLibrary {
public:
    explicit SkinLibrary(const QString& folder);

    QList<int> numbers() const { return m_files.keys(); }
    QString fileName(int number) const;
    QSize size(int number) const;
    QImage render(int number, qreal devicePixelRatio = 1.0) const;

private:
    QMap<int, QString> m_files;
};

// The bold face the panel draws its texts in, sized by cell height (ascent + descent) as the
// panel sizes its fonts. Falls back to the default bold face when the font file is missing.
class SkinFonts {
public:
    explicit SkinFonts(const QString& fontFile);

    bool embedded() const { return m_embedded; }
    QFont cell(int cellHeight) const;

private:
    QString m_family;
    bool m_embedded = false;
};
