#pragma once
// The order of a dataset's records: where each record's bytes lie (RecordSpan), row
// by row. Rows are kept in blocks of at most kBlock, with a Fenwick tree over the
// blocks' sizes, so a record goes in or out at any row in O(log n) plus a move inside
// one block, and reading a row costs O(log n), O(1) when it lies in the block last
// read (a walk, a grid's rows on screen).
#include "platform/DataSetFile.h"

#include <vector>

namespace kvr {

class RecordOrder {
public:
    static constexpr int kBlock = 512;

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // The rows of a whole table, in order; and back.
    void assign(std::vector<RecordSpan> rows);
    std::vector<RecordSpan> flat() const;
    void clear();

    const RecordSpan &at(int row) const;
    RecordSpan &at(int row);
    const RecordSpan &back() const { return m_blocks.back().back(); }

    // Puts a record at row (0..size()): the rows from there on move one down.
    void insert(int row, const RecordSpan &span);
    void erase(int row);

    // The first row whose span `after` says true for, `after` being false for a
    // leading run of rows and true for the rest (size() when none).
    template <typename After>
    int partitionPoint(After after) const;

    // Runs f(row, span) for every row in order, while it returns true.
    template <typename F>
    void forEach(F f);
    template <typename F>
    void forEach(F f) const;

private:
    struct Where {
        int block;
        int offset;
    };
    Where locateRow(int row) const;
    int startOf(int block) const;   // the row of a block's first record
    void rebuildTree();
    void treeAdd(int block, int delta);

    std::vector<std::vector<RecordSpan>> m_blocks;
    std::vector<int> m_tree;   // Fenwick tree over the blocks' sizes, 1-based
    int m_top = 1;             // highest power of two <= blocks
    int m_size = 0;
    // The block last read and its first row, so nearby reads skip the tree.
    mutable int m_lastBlock = -1;
    mutable int m_lastStart = 0;
};

template <typename After>
int RecordOrder::partitionPoint(After after) const
{
    // The first block whose last row says true, then inside it.
    int lo = 0, hi = int(m_blocks.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (after(m_blocks[size_t(mid)].back()))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == int(m_blocks.size()))
        return m_size;
    const std::vector<RecordSpan> &b = m_blocks[size_t(lo)];
    int first = 0, last = int(b.size());
    while (first < last) {
        const int mid = (first + last) / 2;
        if (after(b[size_t(mid)]))
            last = mid;
        else
            first = mid + 1;
    }
    return startOf(lo) + first;
}

template <typename F>
void RecordOrder::forEach(F f)
{
    int row = 0;
    for (std::vector<RecordSpan> &b : m_blocks)
        for (RecordSpan &span : b)
            if (!f(row++, span))
                return;
}

template <typename F>
void RecordOrder::forEach(F f) const
{
    int row = 0;
    for (const std::vector<RecordSpan> &b : m_blocks)
        for (const RecordSpan &span : b)
            if (!f(row++, span))
                return;
}

} // namespace kvr
