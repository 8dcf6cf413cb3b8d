// A channel's name as the record holds it: at most 8 characters of 8-bit text (Latin-1) and
// a terminator. Characters that Latin-1 cannot hold are stored as '?'.
#pragma once

#include <QString>

#include "model/ChannelRecord.h"

// The first `count` characters of `text`, counted in code points so that a character outside
// the basic plane is never split.
QString FirstCharacters(const QString& text, qsizetype count);

// The record's name as text; never reads past the record's field.
QString ChannelNameText(const ChannelRecord& record);

// The first 8 characters of `text`, each outside Latin-1 replaced by '?'.
QString ChannelNameFit(const QString& text);

// Writes the first 8 characters of `text` into the record, NUL-terminated.
void SetChannelName(ChannelRecord& record, const QString& text);
