#include "model/IniDocument.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "model/IniLines.h"

namespace {

constexpr qint64 kSetNow = std::numeric_limits<qint64>::max();

// The section a header line names: the text between '[' and the first ']' (or the line's end).
QString HeaderSection(QByteArrayView line) {
    QByteArrayView name = line.sliced(1);
    const qsizetype end = name.indexOf(']');
    if (end >= 0) {
        name = name.first(end);
    }
    return IniText::SectionName(name.toByteArray());
}

// A raw value's bytes as text, a byte order mark at its start kept (what it stands for is for
// DecodeText to say), and an unfinished sequence at its end read as one that is not UTF-8.
QString RawText(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// Each way of reading a key as a section and a key in it: the top level first, then cut at each
// '/' ("a/b/c" is "c" of section "a/b" as well as "b/c" of section "a").
QList<std::pair<QString, QString>> Placements(const QString& key) {
    QList<std::pair<QString, QString>> placements{{QString(), key}};
    for (qsizetype slash = key.indexOf(u'/'); slash >= 0; slash = key.indexOf(u'/', slash + 1)) {
        placements.append({key.left(slash), key.mid(slash + 1)});
    }
    return placements;
}

// Where QSettings puts a key it writes: cut at the first '/'.
std::pair<QString, QString> Placement(const QString& key) {
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? std::pair{QString(), key} : std::pair{key.left(slash), key.mid(slash + 1)};
}

}  // namespace

IniDocument::IniDocument(const QByteArray& text) : m_read(text) {
    IniLines lines(text);
    IniLines::Line line;
    std::optional<IniLines::Line> last;
    qsizetype blockStart = 0;
    QString section;
    auto addBlock = [&](qsizetype end) {
        Block block;
        block.section = section;
        block.begin = blockStart;
        block.end = end;
        block.rank = static_cast<qint64>(m_blocks.size());
        m_blocks.push_back(std::move(block));
    };
    while (lines.Next(line)) {
        if (text[line.start] == '[') {
            addBlock(line.start);
            blockStart = line.start;
            section = HeaderSection(QByteArrayView(text).sliced(line.start, line.end - line.start));
        }
        last = line;
    }
    addBlock(text.size());
    // Whatever follows the text read must start a line of its own: a last line that runs to the
    // end (in an open quote, say) is closed, and a line break added.
    Block& tail = m_blocks.back();
    if (last && last->end == text.size()) {
        const QByteArrayView lastLine = QByteArrayView(text).sliced(last->start);
        const QByteArray terminated = IniLines::Terminated(lastLine);
        if (terminated.size() != lastLine.size()) {
            tail.own = text.mid(tail.begin, last->start - tail.begin) + terminated;
            tail.hasOwn = true;
        }
    }
    const QByteArrayView tailText = TextOf(tail);
    tail.lineBreakAfter =
        !tailText.isEmpty() && !tailText.endsWith('\n') && !tailText.endsWith('\r');
}

QByteArrayView IniDocument::TextOf(const Block& block) const {
    return block.hasOwn ? QByteArrayView(block.own)
                        : QByteArrayView(m_read).sliced(block.begin, block.end - block.begin);
}

IniDocument::SectionEntries& IniDocument::Section(const QString& section) {
    const auto found = m_sections.find(section);
    if (found != m_sections.end()) {
        return *found;
    }
    SectionEntries entries;
    for (const Block& block : m_blocks) {
        if (block.section != section) {
            continue;
        }
        const QByteArrayView text = TextOf(block);
        IniLines lines(text);
        IniLines::Line line;
        while (lines.Next(line)) {
            if (line.equals < 0 || text[line.start] == '[') {
                continue;
            }
            const QString key = IniText::Normalised(IniText::UnescapeKey(
                text.sliced(line.start, line.equals - line.start).trimmed().toByteArray()));
            if (key.isEmpty()) {
                continue;
            }
            qsizetype valueStart = line.equals + 1;
            while (valueStart < line.end && (text[valueStart] == ' ' || text[valueStart] == '\t')) {
                ++valueStart;
            }
            entries.insert(key, Entry{RawText(text.sliced(valueStart, line.end - valueStart)),
                                      (block.rank << 32) | line.start});
        }
    }
    return *m_sections.insert(section, std::move(entries));
}

std::optional<QString> IniDocument::Value(const QString& key) {
    const Entry* latest = nullptr;
    for (const auto& [section, name] : Placements(IniText::Normalised(key))) {
        const SectionEntries& entries = Section(section);
        const auto entry = entries.constFind(name);
        if (entry != entries.cend() && (latest == nullptr || entry->order > latest->order)) {
            latest = &*entry;
        }
    }
    return latest != nullptr ? std::optional<QString>(latest->raw) : std::nullopt;
}

void IniDocument::Set(const QString& givenKey, const QString& raw) {
    const QString key = IniText::Normalised(givenKey);
    const auto [section, name] = Placement(key);
    // The key spelled another way (a section whose name holds a '/', say) would be read too.
    for (const auto& [otherSection, otherName] : Placements(key)) {
        if (otherSection != section && Section(otherSection).remove(otherName) > 0) {
            m_changed.insert(otherSection);
        }
    }
    Section(section).insert(name, Entry{raw, kSetNow});
    m_changed.insert(section);
}

IniDocument::Block IniDocument::RebuiltBlock(const QString& section, qint64 rank) {
    Block block;
    block.section = section;
    block.own = Rebuilt(section);
    block.hasOwn = true;
    block.rebuilt = true;
    block.rank = rank;
    return block;
}

QByteArray IniDocument::Rebuilt(const QString& section) {
    const SectionEntries& entries = Section(section);
    if (entries.isEmpty()) {
        return {};
    }
    QByteArray text = IniText::SectionHeader(section) + '\n';
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        text += IniText::EscapeKey(entry.key()) + '=' + IniLines::Terminated(entry->raw.toUtf8()) +
                '\n';
    }
    return text;
}

void IniDocument::Settle() {
    if (m_changed.isEmpty()) {
        return;
    }
    std::vector<Block> settled;
    settled.reserve(m_blocks.size() + static_cast<std::size_t>(m_changed.size()));
    QSet<QString> placed;
    for (Block& block : m_blocks) {
        if (!m_changed.contains(block.section)) {
            settled.push_back(std::move(block));
        } else if (!placed.contains(block.section)) {
            placed.insert(block.section);
            settled.push_back(RebuiltBlock(block.section, block.rank));
        }
    }
    QStringList added(m_changed.cbegin(), m_changed.cend());
    added.sort();  // the top level, if any, first
    for (const QString& section : added) {
        if (!placed.contains(section)) {
            const qint64 rank = settled.empty() ? 0 : settled.back().rank + 1;
            settled.push_back(RebuiltBlock(section, rank));
        }
    }
    m_blocks = std::move(settled);
    for (const QString& section : std::as_const(m_changed)) {
        m_sections.remove(section);  // read again from the text written
    }
    m_changed.clear();
}

QByteArray IniDocument::Text() {
    Settle();
    qsizetype size = 0;
    for (const Block& block : m_blocks) {
        size += TextOf(block).size() + 2;
    }
    QByteArray text;
    text.reserve(size);
    bool previousRebuilt = false;
    for (const Block& block : m_blocks) {
        const QByteArrayView blockText = TextOf(block);
        if (blockText.isEmpty()) {
            continue;
        }
        // The sections written again stand apart, as QSettings writes them.
        if (!text.isEmpty() && (block.rebuilt || previousRebuilt) && !text.endsWith("\n\n")) {
            text += '\n';
        }
        text += blockText;
        if (block.lineBreakAfter) {
            text += '\n';
        }
        previousRebuilt = block.rebuilt;
    }
    return text;
}

IniText::Entries IniDocument::Entries() {
    Settle();
    QMap<QString, const Entry*> latest;
    QSet<QString> sections;
    for (const Block& block : m_blocks) {
        sections.insert(block.section);
    }
    for (const QString& section : std::as_const(sections)) {
        const SectionEntries& entries = Section(section);
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            const QString key = section.isEmpty() ? entry.key() : section + u'/' + entry.key();
            const Entry*& kept = latest[key];
            if (kept == nullptr || entry->order > kept->order) {
                kept = &*entry;
            }
        }
    }
    IniText::Entries result;
    for (auto entry = latest.cbegin(); entry != latest.cend(); ++entry) {
        result.insert(entry.key(), QVariant((*entry)->raw));
    }
    return result;
}
