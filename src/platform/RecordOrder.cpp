/*
 * Stores record spans in row order in a list of blocks, with a 1-based Fenwick tree m_tree holding
 * the block sizes. A row maps to a block and an offset by a descent from m_top. A change that only
 * alters one block's size adjusts the tree with treeAdd. Adding, removing or splitting blocks
 * calls rebuildTree, which also drops the m_lastBlock cache.
 */
#include "platform/RecordOrder.h"

#include <algorithm>

namespace kvr {

void RecordOrder::assign(std::vector<RecordSpan> rows)
{
    // Blocks three quarters full: room for insertions before any block splits.
    constexpr size_t fill = kBlock * 3 / 4;
    m_blocks.clear();
    // Example: 1000 rows with a fill of 384 give ceil(1000 / 384) = 3 blocks, of 384, 384 and 232
    // rows.
    m_blocks.reserve((rows.size() + fill - 1) / fill);
    for (size_t at = 0; at < rows.size(); at += fill) {
        const size_t end = std::min(rows.size(), at + fill);
        m_blocks.emplace_back(rows.begin() + qsizetype(at), rows.begin() + qsizetype(end));
    }
    m_size = int(rows.size());
    rebuildTree();
}

std::vector<RecordSpan> RecordOrder::flat() const
{
    std::vector<RecordSpan> rows;
    rows.reserve(size_t(m_size));
    for (const std::vector<RecordSpan> &b : m_blocks)
        rows.insert(rows.end(), b.begin(), b.end());
    return rows;
}

void RecordOrder::clear()
{
    m_blocks.clear();
    m_size = 0;
    rebuildTree();
}

const RecordSpan &RecordOrder::at(int row) const
{
    const Where w = locateRow(row);
    return m_blocks[size_t(w.block)][size_t(w.offset)];
}

RecordSpan &RecordOrder::at(int row)
{
    const Where w = locateRow(row);
    return m_blocks[size_t(w.block)][size_t(w.offset)];
}

void RecordOrder::insert(int row, const RecordSpan &span)
{
    // At the end (a fill in order): the last block grows, then a new one starts.
    if (row == m_size) {
        m_lastBlock = -1;
        ++m_size;
        if (m_blocks.empty() || int(m_blocks.back().size()) >= kBlock) {
            m_blocks.emplace_back().reserve(kBlock);
            m_blocks.back().push_back(span);
            rebuildTree();
        } else {
            m_blocks.back().push_back(span);
            treeAdd(int(m_blocks.size()) - 1, 1);
        }
        return;
    }
    const Where w = locateRow(row);
    m_lastBlock = -1;
    ++m_size;
    std::vector<RecordSpan> &b = m_blocks[size_t(w.block)];
    b.insert(b.begin() + w.offset, span);
    // A block may hold kBlock rows; only one more splits it, so 512 plus one gives 513, split into
    // 256 and 257.
    if (int(b.size()) <= kBlock) {
        treeAdd(w.block, 1);
        return;
    }
    // A full block splits in two halves.
    std::vector<RecordSpan> second(b.begin() + qsizetype(b.size() / 2), b.end());
    b.resize(b.size() / 2);
    m_blocks.insert(m_blocks.begin() + w.block + 1, std::move(second));
    rebuildTree();
}

void RecordOrder::erase(int row)
{
    const Where w = locateRow(row);
    m_lastBlock = -1;
    --m_size;
    std::vector<RecordSpan> &b = m_blocks[size_t(w.block)];
    b.erase(b.begin() + w.offset);
    // An emptied block is dropped so that no block stays empty, which back() and partitionPoint
    // rely on when they read a block's last span.
    if (b.empty()) {
        m_blocks.erase(m_blocks.begin() + w.block);
        rebuildTree();
        return;
    }
    // A block gone small joins a neighbour, so the blocks stay few.
    const size_t next = size_t(w.block) + 1;
    // Merges only into the following block, and only when both fit in kBlock: a block left with
    // 127 rows or fewer takes in a next block of at most 512 minus its own size.
    if (int(b.size()) < kBlock / 4 && next < m_blocks.size() && int(b.size() + m_blocks[next].size()) <= kBlock) {
        b.insert(b.end(), m_blocks[next].begin(), m_blocks[next].end());
        m_blocks.erase(m_blocks.begin() + qsizetype(next));
        rebuildTree();
        return;
    }
    treeAdd(w.block, -1);
}

RecordOrder::Where RecordOrder::locateRow(int row) const
{
    // Fast path: the cached block holds the row, or the row lies in the block right after it, and
    // then the cache steps forward.
    if (m_lastBlock >= 0) {
        const int offset = row - m_lastStart;
        const int size = int(m_blocks[size_t(m_lastBlock)].size());
        if (offset >= 0 && offset < size)
            return {m_lastBlock, offset};
        // The next block, as a walk reaches it.
        if (offset >= size && offset - size < int(m_blocks.size() > size_t(m_lastBlock) + 1
                                                     ? m_blocks[size_t(m_lastBlock) + 1].size() : 0)) {
            m_lastStart += size;
            ++m_lastBlock;
            return {m_lastBlock, row - m_lastStart};
        }
    }
    // The last block whose first row is at or before row.
    const int blocks = int(m_blocks.size());
    int pos = 0, rest = row;
    // Each step takes a subtree whose whole count is still at most rest. For sizes 384, 384 and
    // 232 with m_top 2, row 500 works out as follows: step 2 sees tree[2] = 768 > 500, and step 1
    // takes tree[1] = 384. The result is block 1, offset 116.
    for (int step = m_top; step > 0; step >>= 1) {
        if (pos + step <= blocks && m_tree[size_t(pos + step)] <= rest) {
            pos += step;
            rest -= m_tree[size_t(pos)];
        }
    }
    m_lastBlock = pos;
    m_lastStart = row - rest;
    return {pos, rest};
}

int RecordOrder::startOf(int block) const
{
    int sum = 0;
    for (int i = block; i > 0; i -= i & -i)
        sum += m_tree[size_t(i)];
    return sum;
}

void RecordOrder::rebuildTree()
{
    m_lastBlock = -1;
    const int blocks = int(m_blocks.size());
    m_tree.assign(size_t(blocks) + 1, 0);
    for (int i = 1; i <= blocks; ++i) {
        m_tree[size_t(i)] += int(m_blocks[size_t(i - 1)].size());
        const int j = i + (i & -i);
        if (j <= blocks)
            m_tree[size_t(j)] += m_tree[size_t(i)];
    }
    // m_top is the highest power of two not above the block count (1 when there are none), where
    // locateRow's descent starts.
    m_top = 1;
    while (m_top * 2 <= blocks)
        m_top *= 2;
}

void RecordOrder::treeAdd(int block, int delta)
{
    const int blocks = int(m_blocks.size());
    for (int i = block + 1; i <= blocks; i += i & -i)
        m_tree[size_t(i)] += delta;
}

} // namespace kvr
