// A table of records indexed from 0 that holds only the records used so far: a record
// comes into being, default-made, when it is first asked for, and stays where it is
// while the table grows. For the program-wide tables of thousands of records (animation
// frames, thumbnails) that most runs never touch: as plain arrays they were made, and
// their memory written, at every start, and destroyed at every end.
#pragma once

#include <cstddef>
#include <deque>

template <typename Record>
class GrowingTable {
public:
    Record& operator[](size_t index) {
        if (index >= records_.size()) records_.resize(index + 1);
        return records_[index];
    }
    // The records made so far.
    size_t Made() const { return records_.size(); }

private:
    std::deque<Record> records_;
};
