/*
 * Reads the members of a JSON request into plain C++ values and throws Refused at the first one
 * that does not fit. Take hands out a value and remembers its name, the Read functions check the
 * value, and RefuseUnknown compares the remembered names with those sent, so it has to come after
 * the last Take. An absent member arrives as undefined, which the Read functions refuse as a wrong
 * type.
 */
#include "scripting/ScriptParams.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>

void Refuse(int code, const QString& message, QJsonObject data) {
    throw Refused{{code, message, std::move(data)}};
}

void RefuseParam(const QString& member, const QString& problem) {
    Refuse(control::kInvalidParams, QStringLiteral("\"%1\": %2").arg(member, problem),
           {{QStringLiteral("member"), member}});
}

void RefuseRange(const QString& member, const QString& problem) {
    Refuse(control::kOutOfRange, QStringLiteral("\"%1\": %2").arg(member, problem),
           {{QStringLiteral("member"), member}});
}

QJsonValue Params::Take(const QString& member) {
    m_taken.insert(member);
    return m_params.value(member);
}

void Params::RefuseUnknown() const {
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (!m_taken.contains(it.key())) {
            RefuseParam(it.key(), QStringLiteral("this method takes no such parameter"));
        }
    }
}

// Has does not mark a member as taken, so one found here still needs its Take before
// RefuseUnknown.
void Params::RequireOneOf(const std::vector<QString>& members) const {
    QStringList names;
    for (const QString& member : members) {
        if (Has(member)) {
            return;
        }
        names.append(u'"' + member + u'"');
    }
    Refuse(control::kInvalidParams,
           QStringLiteral("give at least one of %1").arg(names.join(QStringLiteral(", "))));
}

bool ReadBool(const QJsonValue& value, const QString& member) {
    if (!value.isBool()) {
        RefuseParam(member, QStringLiteral("must be true or false"));
    }
    return value.toBool();
}

int64_t ReadWhole(const QJsonValue& value, const QString& member, int64_t low, int64_t high) {
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number)) {
        RefuseParam(member, QStringLiteral("must be a whole number"));
    }
    // Checked before the cast, as converting a double beyond the range of int64_t is undefined.
    if (number < static_cast<double>(low) || number > static_cast<double>(high)) {
        RefuseRange(member,
                    QStringLiteral("%1 is not from %2 to %3").arg(number).arg(low).arg(high));
    }
    return static_cast<int64_t>(number);
}

std::vector<QJsonValue> ReadList(const QJsonValue& value, const QString& member, int count) {
    if (!value.isArray()) {
        RefuseParam(member, QStringLiteral("must be a list"));
    }
    const QJsonArray list = value.toArray();
    if (count >= 0 && list.size() != count) {
        RefuseParam(member,
                    QStringLiteral("must hold %1 entries, not %2").arg(count).arg(list.size()));
    }
    return {list.begin(), list.end()};
}
