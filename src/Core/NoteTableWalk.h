// The order in which the level-by-level walk of notes3 ("WHERE pid=? ORDER
// BY folderpos") visits the notes, worked out from one pass over the table:
// notes3 has no index on pid, so a query per level would scan the whole
// table once for every note. The tree fill and the text export share it.
#pragma once

#include <wx/wxsqlite3.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace NoteTableWalk
{
/// Whether a row id (or a parent id) is one the program can name a note by:
/// notes are named by int, while SQLite's row ids are 64-bit. Cut to an int,
/// a larger id would name another note.
inline bool FitsNoteId(long long id) { return id >= INT_MIN && id <= INT_MAX; }
/// `id` as the program names notes; throws wxSQLite3Exception when it does
/// not fit, so that no operation goes on with another note's id.
int NoteIdOrThrow(long long id);

/// A stored position as "ORDER BY folderpos" compares it: NULL first, then
/// numbers by value, then text and blobs by their bytes.
struct PosKey
{
    int kind = 1; // 0 NULL, 1 number, 2 text, 3 blob
    long double number = 0;
    std::string bytes;

    bool operator<(const PosKey& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        if (kind == 1)
            return number < other.number;
        return bytes < other.bytes;
    }
};

/// The parent id in `column` as "WHERE pid=%i" would compare it: an integer,
/// or a real number of integral value; false for anything else (it names no
/// note).
bool ReadParent(wxSQLite3ResultSet& rows, int column, long long& pid);
/// The position in `column`.
PosKey ReadPos(wxSQLite3ResultSet& rows, int column);

/// The notes reachable from one parent id, in pre-order, each with the
/// place of its parent in that order (-1: a child of that parent id itself).
struct Branch
{
    std::vector<size_t> rows;
    std::vector<long> parentAt;
};

/// Walks `rows` (in table order; each with `id`, `pid`, `hasParent` and
/// `pos`) from the parent id `pid`.
template <class Row>
Branch WalkFrom(const std::vector<Row>& rows, long long pid)
{
    // Children of each parent id, each level in folderpos order; stable, as
    // SQLite's sort of one level leaves rows of equal position in table order.
    std::unordered_map<long long, std::vector<size_t>> levels;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Row 0 would be its own grandparent (0 is the hidden root) and a row
        // that is its own parent would contain itself: skip both.
        if (row.hasParent && row.id != 0 && row.pid != row.id)
            levels[row.pid].push_back(i);
    }
    for (auto& level : levels) {
        std::stable_sort(level.second.begin(), level.second.end(),
                         [&rows](size_t a, size_t b) { return rows[a].pos < rows[b].pos; });
    }
    Branch branch;
    struct Frame
    {
        const std::vector<size_t>* children;
        size_t next;
        long at; // place of this level's parent in branch.rows
    };
    std::vector<Frame> stack;
    auto enter = [&](long long parentId, long at) {
        const auto level = levels.find(parentId);
        if (level != levels.end())
            stack.push_back({&level->second, 0, at});
    };
    enter(pid, -1);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.children->size()) {
            stack.pop_back();
            continue;
        }
        const size_t row = (*top.children)[top.next++];
        branch.rows.push_back(row);
        branch.parentAt.push_back(top.at);
        enter(rows[row].id, static_cast<long>(branch.rows.size()) - 1);
    }
    return branch;
}
} // namespace NoteTableWalk
