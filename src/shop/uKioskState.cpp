/*
 * JSON for the three payloads: a kiosk state, an event, and a staff acknowledgement. The kinds'
 * wire names and staff texts come from one table per enum. Writing leaves out empty texts, zero
 * numbers and false flags, and parsing reads a missing member back as that default, so a value
 * makes the round trip unchanged. Parsing throws std::runtime_error for bad JSON, an unknown kind
 * or a missing id, while a kind missing from a table throws std::logic_error when written.
 */
#include "shop/uKioskState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

// One row of a kind's table: its wire name and its staff text.
template <typename Kind>
struct TNamed {
    Kind kind;
    const char* name;  // in the JSON
    const char* text;  // for staff
};

// One row per TKioskStateKind value; a value added to the enum without a row makes Named throw.
const std::array<TNamed<TKioskStateKind>, 9> StateNames{{
    {TKioskStateKind::Offline, "offline", "Offline"},
    {TKioskStateKind::Idle, "idle", "Idle"},
    {TKioskStateKind::Sale, "sale", "Sale in progress"},
    {TKioskStateKind::Paying, "paying", "Paying"},
    {TKioskStateKind::Assistance, "assistance", "Assistance called"},
    {TKioskStateKind::AgeCheck, "age-check", "Waiting for an age check"},
    {TKioskStateKind::PaymentInDoubt, "payment-in-doubt", "Payment in doubt"},
    {TKioskStateKind::Maintenance, "maintenance", "Maintenance"},
    {TKioskStateKind::OutOfOrder, "out-of-order", "Out of order"},
}};

const std::array<TNamed<TKioskEventKind>, 6> EventNames{{
    {TKioskEventKind::AssistanceCalled, "assistance", "Assistance called"},
    {TKioskEventKind::AgeCheckWaiting, "age-check", "Age check waiting"},
    {TKioskEventKind::PaymentInDoubt, "payment-in-doubt", "Payment in doubt"},
    {TKioskEventKind::UpdateFileFailed, "update-failed", "Update file failed"},
    {TKioskEventKind::DayEndFailed, "day-end-failed", "Day end failed"},
    {TKioskEventKind::PrinterProblem, "printer", "Receipt printer problem"},
}};

// A linear scan. A kind with no row can only come from a table out of step with its enum, so it is
// a logic_error.
template <typename Kind, std::size_t N>
const TNamed<Kind>& Named(const std::array<TNamed<Kind>, N>& names, Kind kind) {
    for (const auto& named : names)
        if (named.kind == kind) return named;
    throw std::logic_error("a kind without a name");
}

// An exact, case-sensitive match. A missing member reads as an empty name and throws like any
// unknown one.
template <typename Kind, std::size_t N>
Kind KindNamed(const std::array<TNamed<Kind>, N>& names, const QString& name) {
    for (const auto& named : names)
        if (name == QLatin1String(named.name)) return named.kind;
    throw std::runtime_error(("unknown kind \"" + name + "\"").toStdString());
}

QJsonObject ParseObject(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(("not JSON: " + error.errorString()).toStdString());
    if (!document.isObject()) throw std::runtime_error("not a JSON object");
    return document.object();
}

QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString TimeText(const QDateTime& time) {
    // Written in UTC with milliseconds. An invalid time gives empty text, which PutText then
    // leaves out.
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A missing or unparsable time gives an invalid QDateTime, the default of since and at.
QDateTime TimeOf(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Members with their default value are left out: a state stays short on the wire.
void PutText(QJsonObject& object, const char* key, const QString& text) {
    if (!text.isEmpty()) object.insert(QLatin1String(key), text);
}

// Integers pass through double here, and zero is left out, so a saleId of 0 is never written.
void PutNumber(QJsonObject& object, const char* key, double number) {
    if (number != 0) object.insert(QLatin1String(key), number);
}

}  // namespace

TKioskEvent TKioskEvent::make(TKioskEventKind kind, const QDateTime& now, QString text) {
    TKioskEvent event;
    // A random UUID without braces, so a new event's id does not repeat an earlier one's.
    event.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.kind = kind;
    event.at = now;
    event.text = std::move(text);
    return event;
}

QString KioskStateText(TKioskStateKind kind) {
    return QLatin1String(Named(StateNames, kind).text);
}

QString KioskEventText(TKioskEventKind kind) {
    return QLatin1String(Named(EventNames, kind).text);
}

QByteArray KioskStateJson(const TKioskState& state) {
    // Only state is always written; every other member may be absent.
    QJsonObject object{
        {QStringLiteral("state"), QLatin1String(Named(StateNames, state.kind).name)}};
    PutText(object, "since", TimeText(state.since));
    PutNumber(object, "sale", state.saleId);
    PutNumber(object, "lines", state.lines);
    PutNumber(object, "total", state.total);
    PutNumber(object, "amount", state.amount);
    PutText(object, "product", state.product);
    PutText(object, "reason", state.reason);
    PutText(object, "printer", state.printerProblem);
    if (state.testMode) object.insert(QStringLiteral("testMode"), true);
    if (state.acknowledged) object.insert(QStringLiteral("acknowledged"), true);
    PutText(object, "program", state.programVersion);
    PutNumber(object, "database", state.databaseVersion);
    return Compact(object);
}

TKioskState ParseKioskState(const QByteArray& json) {
    const QJsonObject object = ParseObject(json);
    TKioskState state;
    state.kind = KindNamed(StateNames, object.value(QStringLiteral("state")).toString());
    state.since = TimeOf(object.value(QStringLiteral("since")));
    // Members left out by KioskStateJson read back as 0, empty or false, the same defaults
    // TKioskState starts with.
    state.saleId = object.value(QStringLiteral("sale")).toInt();
    state.lines = object.value(QStringLiteral("lines")).toInt();
    state.total = object.value(QStringLiteral("total")).toDouble();
    state.amount = object.value(QStringLiteral("amount")).toDouble();
    state.product = object.value(QStringLiteral("product")).toString();
    state.reason = object.value(QStringLiteral("reason")).toString();
    state.printerProblem = object.value(QStringLiteral("printer")).toString();
    state.testMode = object.value(QStringLiteral("testMode")).toBool();
    state.acknowledged = object.value(QStringLiteral("acknowledged")).toBool();
    state.programVersion = object.value(QStringLiteral("program")).toString();
    state.databaseVersion = object.value(QStringLiteral("database")).toInt();
    return state;
}

QByteArray KioskEventJson(const TKioskEvent& event) {
    // id, event and at are always written; at is an empty string when the time is invalid.
    QJsonObject object{{QStringLiteral("id"), event.id},
                       {QStringLiteral("event"), QLatin1String(Named(EventNames, event.kind).name)},
                       {QStringLiteral("at"), TimeText(event.at)}};
    PutNumber(object, "sale", event.saleId);
    PutNumber(object, "amount", event.amount);
    PutText(object, "text", event.text);
    return Compact(object);
}

TKioskEvent ParseKioskEvent(const QByteArray& json) {
    const QJsonObject object = ParseObject(json);
    TKioskEvent event;
    event.id = object.value(QStringLiteral("id")).toString();
    // An event without an id cannot be told apart from its repeats, so it is refused.
    if (event.id.isEmpty()) throw std::runtime_error("an event without an id");
    event.kind = KindNamed(EventNames, object.value(QStringLiteral("event")).toString());
    event.at = TimeOf(object.value(QStringLiteral("at")));
    event.saleId = object.value(QStringLiteral("sale")).toInt();
    event.amount = object.value(QStringLiteral("amount")).toDouble();
    event.text = object.value(QStringLiteral("text")).toString();
    return event;
}

QByteArray ShopAckJson(const TShopAck& ack) {
    // Both members are always written, even when empty.
    return Compact({{QStringLiteral("event"), ack.eventId}, {QStringLiteral("by"), ack.by}});
}

TShopAck ParseShopAck(const QByteArray& json) {
    const QJsonObject object = ParseObject(json);
    TShopAck ack{object.value(QStringLiteral("event")).toString(),
                 object.value(QStringLiteral("by")).toString()};
    // Only the event id is required; an empty by is accepted.
    if (ack.eventId.isEmpty()) throw std::runtime_error("an acknowledgement without an event");
    return ack;
}

QByteArray OfflineStateJson() {
    // Every other field keeps its default, so the payload is {"state":"offline"}: since is empty
    // and all the numbers are zero.
    TKioskState state;
    state.kind = TKioskStateKind::Offline;
    return KioskStateJson(state);
}
