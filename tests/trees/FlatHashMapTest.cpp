#include "trees/FlatHashMap.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>

#include <random>
#include <vector>

namespace {

// Random inserts, removals and look-ups against QHash. Keys come from a
// small pool so that probe runs are long, wrap around the table's end and
// lose entries from their middle; every key of the pool is checked after
// each step.
template <class Key, class MakeKey>
void runAgainstQHash(MakeKey makeKey, int pool, int steps, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Key> keys;
    for (int i = 0; i < pool; ++i)
        keys.push_back(makeKey(i));
    FlatHashMap<Key, int> flat;
    QHash<Key, int> reference;
    for (int step = 0; step < steps; ++step) {
        const Key& key = keys[random() % keys.size()];
        switch (random() % 4) {
        case 0:
        case 1:
            flat[key] += step;
            reference[key] += step;
            break;
        case 2:
            flat.remove(key);
            reference.remove(key);
            break;
        default:
            if (random() % 50 == 0) {
                flat.clear();
                reference.clear();
            }
            break;
        }
        ASSERT_EQ(flat.size(), static_cast<std::size_t>(reference.size())) << "step " << step;
        for (const Key& k : keys) {
            const int* found = flat.find(k);
            ASSERT_EQ(found != nullptr, reference.contains(k)) << "step " << step;
            if (found)
                ASSERT_EQ(*found, reference.value(k)) << "step " << step;
        }
    }
}

TEST(FlatHashMap, PointerKeysAgreeWithQHash)
{
    // Addresses 16 bytes apart, as heap nodes are: their low bits carry
    // nothing.
    static char block[16 * 300];
    runAgainstQHash<const char*>([](int i) { return block + 16 * i; }, 300, 4000, 7u);
}

TEST(FlatHashMap, TextKeysAgreeWithQHash)
{
    runAgainstQHash<QString>([](int i) { return QStringLiteral("mask_%1_S").arg(i); }, 40, 4000, 11u);
}

// Keys whose hashes clash (three hashes for the whole pool, 0 among them):
// a kept hash only narrows the search, the keys still decide.
struct ClashingKey {
    int id = 0;
    bool operator==(const ClashingKey& other) const { return id == other.id; }
};
uint qHash(const ClashingKey& key, uint = 0)
{
    return static_cast<uint>(key.id % 3);
}

TEST(FlatHashMap, ClashingHashesAgreeWithQHash)
{
    runAgainstQHash<ClashingKey>([](int i) { return ClashingKey{i}; }, 40, 4000, 13u);
}

TEST(FlatHashMap, ValueAndContainsOnEmptyAndAfterRemoval)
{
    FlatHashMap<QString, int> map;
    EXPECT_FALSE(map.contains(QStringLiteral("liver")));
    EXPECT_EQ(map.value(QStringLiteral("liver"), -5), -5);
    map.insert(QStringLiteral("liver"), 3);
    EXPECT_EQ(map.value(QStringLiteral("liver"), -5), 3);
    map.remove(QStringLiteral("liver"));
    EXPECT_FALSE(map.contains(QStringLiteral("liver")));
    EXPECT_EQ(map.size(), 0u);
}

// Asking memory for a key's slot ahead of a look-up, also of an empty map
// (which has no table yet) and across growth, changes no entry.
TEST(FlatHashMap, AskingAheadForAKeyChangesNothing)
{
    FlatHashMap<QString, int> map;
    map.prefetch(QStringLiteral("liver"));
    EXPECT_EQ(map.size(), 0u);
    for (int i = 0; i < 100; ++i) {
        const QString key = QStringLiteral("s%1").arg(i);
        map.prefetch(key);
        map.insert(key, i);
        map.prefetch(QStringLiteral("absent"));
    }
    ASSERT_EQ(map.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(map.value(QStringLiteral("s%1").arg(i), -1), i);
    EXPECT_FALSE(map.contains(QStringLiteral("absent")));
}

}  // namespace
