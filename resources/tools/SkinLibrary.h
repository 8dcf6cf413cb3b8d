#pragma once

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
