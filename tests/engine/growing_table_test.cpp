// The tables made as they are used (animation frames, thumbnail entries): a record asked
// for anywhere is there, default-made, with every record before it; records already made
// keep their place and contents while the table grows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/growing_table.h"

namespace {

struct Record {
    int number = -1;
    std::string name = "none";
};

TEST(GrowingTable, RecordsAppearWhenAskedForAndStayPut) {
    GrowingTable<Record> table;
    EXPECT_EQ(table.Made(), 0u);
    Record& first = table[0];
    first.name = "first";
    // (index asked for, records made after it, whether it was asked for before)
    const std::vector<std::tuple<size_t, size_t, bool>> steps = {
        {3, 4, false}, {1, 4, false}, {3, 4, true}, {5000, 5001, false}, {100000, 100001, false}, {5000, 100001, true}};
    for (const auto& [index, made, before] : steps) {
        SCOPED_TRACE(index);
        Record& r = table[index];
        EXPECT_EQ(table.Made(), made);
        EXPECT_EQ(r.number, before ? static_cast<int>(index) : -1);  // kept, or default-made
        EXPECT_EQ(r.name, before ? "asked" : "none");
        r.number = static_cast<int>(index);
        r.name = "asked";
        EXPECT_EQ(&table[0], &first);  // never moved by the growth
        EXPECT_EQ(first.name, "first");
    }
}

}  // namespace
