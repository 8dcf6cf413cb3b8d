// An INI file's text as the panel keeps it: read once, each section kept as the bytes read
// (comments and all) until a value of it is set; a section with a value set is written again
// whole, in the form QSettings writes, where it first stood (new sections at the end). The text
// written is therefore the text read, but for the few sections the panel changed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "model/IniText.h"

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& text);

    // The raw value of a key ("Section/key", top-level keys bare); of a key given twice, the
    // last.
    std::optional<QString> Value(const QString& key);
    void Set(const QString& key, const QString& raw);
    // The text with every value set.
    QByteArray Text();
    // Every entry, as IniText::Parse gives them.
    IniText::Entries Entries();

private:
    struct Block {
        QString section;  // empty: the top level
        // From its header line (none for the text before the first) to the next: a part of the
        // text read, or text of its own.
        qsizetype begin = 0;
        qsizetype end = 0;
        QByteArray own;
        bool hasOwn = false;
        bool lineBreakAfter = false;  // the text read ends without one
        bool rebuilt = false;
        qint64 rank = 0;  // grows along the text; a block written again keeps its rank
    };
    struct Entry {
        QString raw;
        qint64 order = 0;  // where it stands in the text: the later wins
    };
    using SectionEntries = QMap<QString, Entry>;

    SectionEntries& Section(const QString& section);
    // Writes the sections with values set as blocks of their own.
    void Settle();
    QByteArray Rebuilt(const QString& section);
    Block RebuiltBlock(const QString& section, qint64 rank);

    QByteArrayView TextOf(const Block& block) const;

    QByteArray m_read;  // the text read, shared by the blocks that are part of it
    std::vector<Block> m_blocks;
    QHash<QString, SectionEntries> m_sections;  // read on first use
    QSet<QString> m_changed;
};
