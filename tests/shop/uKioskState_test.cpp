/*
 * Unit tests of the shop pieces that need no broker. They cover the JSON round trip and refusal
 * for kiosk states, events and acknowledgements, parsing of the broker setting, topic-safe names
 * and splitting topics, how the kiosk activity singleton picks its state, and how the shop floor
 * keeps its open calls. Each test calls the code directly. The activity test resets the shared
 * singleton before and after, so other tests find it in its starting state.
 */
#include <gtest/gtest.h>

#include "shop/uKioskActivity.h"
#include "shop/uKioskState.h"
#include "shop/uShopFloor.h"
#include "shop/uShopSettings.h"

// Every kind is sent with every field set, so a field dropped or misread in either direction shows
// as an inequality, and the JSON is printed beside the failure.
TEST(KioskStateJson, EveryKindAndFieldComesBackAsSent) {
    const QDateTime since = QDateTime::fromString("2026-03-01T10:15:30.250Z", Qt::ISODateWithMs);
    for (auto kind : {TKioskStateKind::Offline, TKioskStateKind::Idle, TKioskStateKind::Sale,
                      TKioskStateKind::Paying, TKioskStateKind::Assistance,
                      TKioskStateKind::AgeCheck, TKioskStateKind::PaymentInDoubt,
                      TKioskStateKind::Maintenance, TKioskStateKind::OutOfOrder}) {
        // Aggregate initialisation, so the values follow TKioskState's member order.
        TKioskState state{
            kind,           since, 42,      3, 7.85, 7.85, "Cider 500ml", "database unreachable",
            "out of paper", true,  "2.4.0", 6, true};
        EXPECT_EQ(ParseKioskState(KioskStateJson(state)), state) << KioskStateJson(state).data();
    }
}

TEST(KioskStateJson, WhatIsNotAStateOrEventIsRefused) {
    // The inputs are empty text, a non-object, an unknown state name, and an object with no state.
    for (const char* json : {"", "[1]", "{\"state\":\"dancing\"}", "{\"sale\":1}"})
        EXPECT_THROW(ParseKioskState(json), std::runtime_error) << json;
    // One event has no id and the other has an unknown event name. The acknowledgement after them
    // has no event id.
    for (const char* json : {"{\"event\":\"assistance\"}", "{\"id\":\"a\",\"event\":\"x\"}"})
        EXPECT_THROW(ParseKioskEvent(json), std::runtime_error) << json;
    EXPECT_THROW(ParseShopAck("{\"by\":\"till\"}"), std::runtime_error);
}

TEST(ShopSettings, BrokerAndNamesAsTopicLevels) {
    struct Case {
        const char* text;
        bool tls;
        const char* host;
        int port;
    };
    // Empty text gives an empty host and port 0. A host alone gets 1883, or 8883 with TLS.
    // Surrounding spaces are trimmed and an explicit port is kept.
    for (const Case& c : {Case{"", false, "", 0}, Case{"broker.local", false, "broker.local", 1883},
                          Case{"broker.local", true, "broker.local", 8883},
                          Case{" 10.0.0.5:1999 ", false, "10.0.0.5", 1999}}) {
        QString host;
        int port = -1;
        ParseBroker(c.text, c.tls, host, port);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // Rejected: an empty port, a non-numeric port, an empty host, and a port above 65535.
    for (const char* bad : {"host:", "host:x", ":1883", "host:70000"}) {
        QString host;
        int port = 0;
        EXPECT_THROW(ParseBroker(bad, false, host, port), std::runtime_error) << bad;
    }
    // Each run of characters that are not letters or digits collapses to one '-' and the ends are
    // trimmed. When nothing is left, the name becomes "shop".
    EXPECT_EQ(TopicSafe("Murphy's Fuel / Main St #2"), "Murphy-s-Fuel-Main-St-2");
    EXPECT_EQ(TopicSafe(" +/# "), "shop");
    QString site, kiosk;
    EXPECT_TRUE(TShopTopics::split(TShopTopics::event("fs", "k2"), site, kiosk));
    EXPECT_EQ(site + "|" + kiosk, "fs|k2");
    // A topic with an extra level between site and kiosk does not split.
    EXPECT_FALSE(TShopTopics::split("shop/fs/till/k2/event", site, kiosk));
}

// The state follows the most pressing condition present: Paying above Sale, Assistance above
// Paying, an age check above that, and a payment in doubt above the call for help.
TEST(KioskActivity, TheMostPressingConditionNamesTheState) {
    TKioskActivity& activity = TKioskActivity::instance();
    activity.reset();
    QList<TKioskEvent> events;
    const auto connection = QObject::connect(&activity, &TKioskActivity::event,
                                             [&](const TKioskEvent& e) { events.append(e); });
    activity.saleShown(7, 2, 4.5);
    EXPECT_EQ(activity.state().kind, TKioskStateKind::Sale);
    activity.setPaying(true);
    EXPECT_EQ(activity.state().kind, TKioskStateKind::Paying);
    activity.assistanceCalled();
    EXPECT_EQ(activity.state().kind, TKioskStateKind::Assistance);
    {
        // The waiting object works by scope: while it lives the state is AgeCheck with its
        // product, and its end removes that condition.
        const TAgeCheckWaiting waiting("Cider 500ml");
        EXPECT_EQ(activity.state().product, "Cider 500ml");
        EXPECT_EQ(activity.state().kind, TKioskStateKind::AgeCheck);
    }
    activity.paymentInDoubt(7, 4.5);
    EXPECT_EQ(activity.state().kind, TKioskStateKind::PaymentInDoubt);
    EXPECT_FALSE(activity.state().acknowledged);
    // Three events came from the call for help, the age check and the payment in doubt.
    // Acknowledging the newest id marks the current state acknowledged.
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(activity.acknowledge(events.last().id));
    EXPECT_TRUE(activity.state().acknowledged);
    activity.paymentSettled();
    // Once the payment settles, the remaining call for help names the state again.
    EXPECT_EQ(activity.state().kind, TKioskStateKind::Assistance);
    activity.saleShown(0, 0, 0);  // the sale ended: its call for help with it
    EXPECT_EQ(activity.state().kind, TKioskStateKind::Idle);
    EXPECT_EQ(activity.state().total, 0);
    QObject::disconnect(connection);
    activity.reset();
}

// The floor keys calls by event id, ignores text that does not parse, and orders open calls by
// event time. Here early (t0) comes before late (t0 + 30 s), even though late arrived first.
TEST(ShopFloor, RepeatsAreDroppedAndTheLongestWaitingComesFirst) {
    TShopFloor floor;
    int newCalls = 0;
    QObject::connect(&floor, &TShopFloor::newCall, [&] { ++newCalls; });
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    TKioskEvent late = TKioskEvent::make(TKioskEventKind::AssistanceCalled, t0.addSecs(30));
    TKioskEvent early = TKioskEvent::make(TKioskEventKind::AgeCheckWaiting, t0, "Cider");
    floor.eventReceived("fs", "k1", KioskEventJson(late));
    floor.eventReceived("fs", "k2", KioskEventJson(early));
    floor.eventReceived("fs", "k1", KioskEventJson(late));  // resent after a lost connection
    floor.eventReceived("fs", "k3", "not json");
    // Only the first two messages emit newCall: the repeat and the bad JSON emit nothing.
    EXPECT_EQ(newCalls, 2);
    ASSERT_EQ(floor.openCalls().size(), 2);
    EXPECT_EQ(floor.openCalls()[0].kiosk, "k2");
    EXPECT_TRUE(floor.acknowledge(early.id));
    // A second acknowledge of the same id finds nothing open and returns false.
    EXPECT_FALSE(floor.acknowledge(early.id));
    floor.eventReceived("fs", "k2", KioskEventJson(early));  // an acknowledged call stays gone
    ASSERT_EQ(floor.openCalls().size(), 1);
    EXPECT_EQ(floor.openCalls()[0].kiosk, "k1");
}
