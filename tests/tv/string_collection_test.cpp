#include "tv/string_collection.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(TStringCollection, SortedDropsWhatComparesEqual) {
    // Compare by the text after the first blank, as the area list does.
    auto afterBlank = [](std::string_view a, std::string_view b) {
        return compareBytes(a.substr(a.find(' ') + 1), b.substr(b.find(' ') + 1));
    };
    TStringCollection c(afterBlank);
    EXPECT_EQ(c.insert("7 General"), 0);
    EXPECT_EQ(c.insert("3 Chat"), 0);
    EXPECT_EQ(c.insert("9 General"), -1);  // equal key: not inserted again
    EXPECT_EQ(c.insert("1 \x84rger"), 2);   // bytes above 0x7F sort last
    EXPECT_EQ(c.items(), (std::vector<std::string>{"3 Chat", "7 General", "1 \x84rger"}));
    EXPECT_EQ(c.indexOf("0 General"), 1);
    EXPECT_EQ(c.indexOf("0 None"), -1);
}

TEST(TStringCollection, UnsortedKeepsInsertionOrderAndDuplicates) {
    TStringCollection c = TStringCollection::unsorted();
    for (const char* s : {"b", "a", "b"}) c.insert(s);
    EXPECT_EQ(c.items(), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(c.indexOf("a"), 1);
    c.erase(0);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_TRUE(TStringCollection().empty());
}

}  // namespace
}  // namespace korvan
