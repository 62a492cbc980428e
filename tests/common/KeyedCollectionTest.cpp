/*
 * Checks KeyedCollection. Keys match without regard to case, and indexes start at one. Iteration
 * and removal keep insertion order. A duplicate key raises error 457, a bad index 9 and a missing
 * key 5.
 */
#include <gtest/gtest.h>

#include "VbErrorAssertions.h"
#include "common/KeyedCollection.h"

namespace {
using Strings = KeyedCollection<QString>;
auto s(const char* t) {
    return std::make_shared<QString>(QString::fromLatin1(t));
}

}  // namespace

// An item added without a key still takes its place in the index order.
TEST(KeyedCollection, KeysIgnoreCaseAndIndexIsOneBased) {
    Strings c;
    c.Add(s("first"), QStringLiteral("eaSensorID_0"));
    c.Add(s("unkeyed"));
    c.Add(s("third"), QStringLiteral("raPart"));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(*c.Item(1), "first");
    EXPECT_EQ(*c.Item(2), "unkeyed");
    EXPECT_EQ(*c.Item(QStringLiteral("EASENSORID_0")), "first");
    EXPECT_TRUE(c.Contains(QStringLiteral("rapart")));
    // find answers nullptr for a missing key, where Item raises error 5.
    EXPECT_EQ(c.find(QStringLiteral("missing")), nullptr);

    QStringList order;
    for (const auto& item : c) order << *item;
    EXPECT_EQ(order, (QStringList{"first", "unkeyed", "third"}));
}

TEST(KeyedCollection, ErrorsMatchVbCollection) {
    Strings c;
    c.Add(s("a"), QStringLiteral("Key"));
    // "KEY" collides with "Key" because keys ignore case.
    EXPECT_EQ(errorOf([&] { c.Add(s("b"), QStringLiteral("KEY")); }), 457);
    EXPECT_EQ(errorOf([&] { c.Item(0); }), 9);
    EXPECT_EQ(errorOf([&] { c.Item(2); }), 9);
    EXPECT_EQ(errorOf([&] { c.Item(QStringLiteral("other")); }), 5);
    EXPECT_EQ(errorOf([&] { c.Remove(QStringLiteral("other")); }), 5);
    // The failed Add left the count unchanged.
    EXPECT_EQ(c.Count(), 1);
}

// Trace: a, b, c, then removing "A" leaves b, c. Adding a2 under the freed key "a" gives b, c, a2,
// and removing index 2 leaves b, a2.
TEST(KeyedCollection, RemoveFreesTheKeyAndKeepsOrder) {
    Strings c;
    c.Add(s("a"), QStringLiteral("a"));
    c.Add(s("b"), QStringLiteral("b"));
    c.Add(s("c"));
    c.Remove(QStringLiteral("A"));
    EXPECT_EQ(*c.Item(1), "b");
    c.Add(s("a2"), QStringLiteral("a"));
    c.Remove(2);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(*c.Item(2), "a2");
    EXPECT_EQ(c.keyAt(2), "a");
}
