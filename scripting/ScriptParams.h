// Reading a method's parameters: every member a method takes is checked for its type and range
// as it is taken, and members it did not take are refused at the end. A check that fails throws
// Refused, which the method dispatch turns into the error answer; nothing has been changed by
// then, as every method checks all of its parameters before it acts.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

#include "scripting/ControlMessages.h"

struct Refused {
    control::Error error;
};

[[noreturn]] void Refuse(int code, const QString& message, QJsonObject data = {});
// An invalid parameter (-32602) or a value out of range (-32004), naming the member.
[[noreturn]] void RefuseParam(const QString& member, const QString& problem);
[[noreturn]] void RefuseRange(const QString& member, const QString& problem);

class Params {
public:
    explicit Params(QJsonObject params) : m_params(std::move(params)) {}

    bool Has(const QString& member) const { return m_params.contains(member); }
    // The member's value, undefined when absent; the member counts as known.
    QJsonValue Take(const QString& member);
    // Refuses the request when the method did not take every member given.
    void RefuseUnknown() const;
    // Refuses it when none of `members` is given.
    void RequireOneOf(const std::vector<QString>& members) const;

private:
    QJsonObject m_params;
    QSet<QString> m_taken;
};

bool ReadBool(const QJsonValue& value, const QString& member);
// A whole number (a JSON number without fraction) from `low` to `high`.
int64_t ReadWhole(const QJsonValue& value, const QString& member, int64_t low, int64_t high);
// The entries of a list of exactly `count` entries (any number when `count` is negative).
std::vector<QJsonValue> ReadList(const QJsonValue& value, const QString& member, int count);
