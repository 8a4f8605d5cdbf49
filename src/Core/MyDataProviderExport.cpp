// Text export: every note below a parent written out as plain text, into one
// file or into a folder tree with a file per note. The table is read in one
// pass and walked in memory in the order of the level-by-level walk; the
// texts go out as stored (UTF-8), with every line feed written as CR LF.
#include "Core/MyDataProvider.h"

#include "Core/NoteTableWalk.h"
#include "Platform/WholeFile.h"
#include "Utility/begutils.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
const char* const kExportSql = "SELECT id, pid, folderpos, name, note FROM notes3;";
enum Column { ColId, ColPid, ColPos, ColName, ColNote };

// Between two records of the single file: a line feed, 128 characters, a
// line feed (here already in its CR LF form).
const char* const kSeparator =
    "\r\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=--="
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=--=\r\n";

// A file or folder name taken: try the next candidate, up to this many.
const int kMaxNameTries = 1000;
// Failures reported one by one; the rest are counted in one line.
const int kMaxReportedFailures = 10;

struct ExportRow
{
    long long id = 0; // whole: it names the note's files, and a parent may be one
    long long pid = 0;
    bool hasParent = false;
    NoteTableWalk::PosKey pos;
    std::string name; // UTF-8 as stored
    std::string text; // the note's text, every line feed already CR LF
    bool textIsUtf8 = true;
};

bool IsUtf8(const char* text, size_t length);
void AppendCrLf(std::string& out, const char* text, size_t length);

std::string ColumnBytes(wxSQLite3ResultSet& rows, int column)
{
    int length = 0;
    const unsigned char* bytes = rows.GetBlob(column, length);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

std::vector<ExportRow> ReadRows(wxSQLite3Database& db)
{
    std::vector<ExportRow> result;
    wxSQLite3ResultSet rows = db.ExecuteQuery(kExportSql);
    while (rows.NextRow()) {
        ExportRow row;
        row.id = rows.GetInt64(ColId).GetValue();
        row.hasParent = NoteTableWalk::ReadParent(rows, ColPid, row.pid);
        row.pos = NoteTableWalk::ReadPos(rows, ColPos);
        row.name = ColumnBytes(rows, ColName);
        // Checked and converted while the bytes are at hand: one pass.
        int length = 0;
        const char* note = reinterpret_cast<const char*>(rows.GetBlob(ColNote, length));
        row.textIsUtf8 = IsUtf8(note, static_cast<size_t>(length));
        row.text.reserve(static_cast<size_t>(length) + static_cast<size_t>(length) / 32);
        AppendCrLf(row.text, note, static_cast<size_t>(length));
        result.push_back(std::move(row));
    }
    return result;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF): what the toolkit's strict conversion accepts.
bool IsUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + length;
    while (p < end) {
        // Runs of ASCII, most of a note, eight bytes at a time.
        uint64_t eight = 0;
        while (end - p >= 8 && (memcpy(&eight, p, 8), (eight & 0x8080808080808080ULL) == 0))
            p += 8;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (*p >= 0xC2 && *p <= 0xDF) {
            more = 1;
        } else if (*p >= 0xE0 && *p <= 0xEF) {
            more = 2;
            low = *p == 0xE0 ? 0xA0 : 0x80;
            high = *p == 0xED ? 0x9F : 0xBF;
        } else if (*p >= 0xF0 && *p <= 0xF4) {
            more = 3;
            low = *p == 0xF0 ? 0x90 : 0x80;
            high = *p == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += more + 1;
    }
    return true;
}

// Appends `length` bytes of `text` with every line feed written as CR LF.
void AppendCrLf(std::string& out, const char* text, size_t length)
{
    const char* const end = text + length;
    while (text < end) {
        const auto* lf = static_cast<const char*>(memchr(text, '\n', static_cast<size_t>(end - text)));
        if (!lf) {
            out.append(text, static_cast<size_t>(end - text));
            return;
        }
        out.append(text, static_cast<size_t>(lf - text));
        out.append("\r\n", 2);
        text = lf + 1;
    }
}

// The end of the `attempt`th name tried for the note `id`: none, "_" + id,
// then "_" + id + "_" + attempt.
wxString FreshSuffix(int attempt, long long id)
{
    wxString suffix;
    if (attempt > 0)
        suffix << "_" << id;
    if (attempt > 1)
        suffix << "_" << attempt;
    return suffix;
}

// `path` with its last name shortened where it and `suffix` would not fit
// in a name of its folder.
wxString FitPath(const wxString& path, const wxString& suffix)
{
    const size_t slash = path.find_last_of('/');
    if (slash == wxString::npos)
        return Platform::FitFileName(path, suffix, Platform::FileNameLimit("."));
    const wxString folder = slash == 0 ? wxString("/") : path.Left(slash);
    return path.Left(slash + 1) + Platform::FitFileName(path.Mid(slash + 1), suffix,
                                                      Platform::FileNameLimit(folder));
}

// Closes `fd`; a full disk may only show here.
bool CloseFile(int fd)
{
    return close(fd) == 0 || errno == EINTR;
}

// Writes all `segments` to `fd` with as few system calls as it takes; false
// (errno set) on failure.
bool WriteSegments(int fd, std::vector<iovec>& segments)
{
    size_t first = 0;
    while (first < segments.size()) {
        const int count = static_cast<int>(std::min<size_t>(segments.size() - first, IOV_MAX));
        ssize_t written = writev(fd, &segments[first], count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Past the segments written whole, into the one written in part.
        while (first < segments.size() && static_cast<size_t>(written) >= segments[first].iov_len)
            written -= static_cast<ssize_t>(segments[first++].iov_len);
        if (first < segments.size()) {
            segments[first].iov_base = static_cast<char*>(segments[first].iov_base) + written;
            segments[first].iov_len -= static_cast<size_t>(written);
        }
    }
    return true;
}

// The single export file: written under a temporary name in the target's
// folder and renamed over the target only when complete, so that a failed
// export leaves no partial file (and an older file of that name as it was).
// Small pieces are copied into a buffer; the note texts are written from
// where they are, gathered into one system call per batch.
class ExportFile
{
public:
    ExportFile() { m_buffer.reserve(kBufferSize); }
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool Open(const wxString& path)
    {
        m_path = path;
        // What a killed export left in this folder goes first.
        Platform::RemoveStaleTemporaries(wxFileName(path).GetPath());
        m_staged = std::make_unique<Platform::StagedFile>(path);
        return m_staged->Ok();
    }

    /// Appends a copy of `length` bytes at `bytes`.
    void Copy(const char* bytes, size_t length)
    {
        if (m_pieces.empty() || !m_pieces.back().copied)
            m_pieces.push_back({true, nullptr, m_buffer.size(), 0});
        m_buffer.append(bytes, length);
        m_pieces.back().length += length;
    }
    /// Appends `text`, which must stay unchanged until the file is committed.
    void Refer(const std::string& text)
    {
        m_pieces.push_back({false, text.data(), 0, text.size()});
        m_referred += text.size();
    }
    /// Writes what has gathered once it is a good batch; false on a write failure.
    bool FlushIfFull()
    {
        const bool full = m_pieces.size() >= kMaxPieces || m_buffer.size() >= kBufferSize / 2 ||
                          m_referred >= kBufferSize;
        return !full || Flush();
    }

    bool Commit()
    {
        if (!Flush())
            return false;
        // A replaced file keeps its mode (a link there is replaced, so it
        // has none); a new one is narrowed by the umask, as any file the
        // user saves.
        return m_staged->Commit(Platform::ExistingFileMode(m_path, Platform::UserFileMode(),
                                                           Platform::Links::DoNotFollow));
    }

private:
    struct Piece
    {
        bool copied;       // in m_buffer at `offset`, else at `bytes`
        const char* bytes; // a referred text
        size_t offset;
        size_t length;
    };

    bool Flush()
    {
        m_segments.clear();
        for (const Piece& piece : m_pieces) {
            const char* bytes = piece.copied ? m_buffer.data() + piece.offset : piece.bytes;
            if (piece.length > 0)
                m_segments.push_back({const_cast<char*>(bytes), piece.length});
        }
        const bool written = WriteSegments(m_staged->Fd(), m_segments);
        m_pieces.clear();
        m_buffer.clear();
        m_referred = 0;
        return written;
    }

    static constexpr size_t kBufferSize = 4 << 20;
    static constexpr size_t kMaxPieces = 1024;
    wxString m_path;
    std::unique_ptr<Platform::StagedFile> m_staged;
    std::string m_buffer;
    std::vector<Piece> m_pieces;
    std::vector<iovec> m_segments;
    size_t m_referred = 0;
};

// Tells the user which files and folders the export could not write: the
// first few by name, the others as a count.
class FailureReport
{
public:
    ~FailureReport()
    {
        if (m_count > kMaxReportedFailures)
            wxLogError(_("%d more files and folders could not be written."),
                       m_count - kMaxReportedFailures);
    }

    /// A failure of the system call that set errno.
    void Folder(const wxString& path) { Add(_("Can't create the folder '%s' (%s)."), path, errno); }
    void File(const wxString& path, int error = errno)
    {
        Add(_("Can't write the file '%s' (%s)."), path, error);
    }

private:
    void Add(const wxString& format, const wxString& path, int error)
    {
        if (++m_count <= kMaxReportedFailures)
            wxLogError(format, path, wxString::FromUTF8(strerror(error)));
    }

    int m_count = 0;
};

// Creates a new folder at `path`, or, when that name is taken, at
// `path` + "_" + `id` or the first free name after it ("_2", "_3", ...);
// the last name in `path` is shortened where it would be too long.
// Returns the folder made; empty (errno set) when none could be made.
wxString MakeFreshFolder(const wxString& path, long long id)
{
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        const wxString candidate = FitPath(path, FreshSuffix(attempt, id));
        if (mkdir(candidate.fn_str(), 0777) == 0)
            return candidate;
        if (errno != EEXIST)
            return wxString();
    }
    return wxString();
}

// Opens a new file `base` + ".txt" in `folder`, or, when that name is taken,
// `base` + "_" + `id` + ".txt" or the first free name after it; `base` is
// shortened where the name would be too long. -1 (errno set) when none
// could be made; `path` is the last name tried.
int OpenFreshFile(const wxString& folder, const wxString& base, long long id, wxString& path)
{
    const size_t limit = Platform::FileNameLimit(folder);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        path = folder + "/" + Platform::FitFileName(base, FreshSuffix(attempt, id) + ".txt", limit);
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The folder that holds the children of a note: its name cleaned for file
// names without the trailing dots; a name left empty (only dots) becomes "_",
// so that the children never land in the note's own folder.
wxString SubFolderName(const wxString& noteName)
{
    wxString name(noteName);
    BegUtils::MakeValidFileName(name, "_", false);
    BegUtils::MakeValidFileName(name, "_", true);
    return name.empty() ? wxString("_") : name;
}

// Writes one note's file; the path written (or tried) comes back in `path`.
bool WriteNoteFile(const wxString& folder, const ExportRow& row, wxString& path,
                   FailureReport& report)
{
    wxString base = wxString::FromUTF8(row.name.data(), row.name.size());
    BegUtils::MakeValidFileName(base, "_", false);
    const int fd = OpenFreshFile(folder, base, row.id, path);
    if (fd < 0) {
        report.File(path);
        return false;
    }
    if (!row.textIsUtf8) { // not text: it cannot be written as UTF-8
        close(fd);
        unlink(path.fn_str());
        report.File(path, EILSEQ);
        return false;
    }
    const bool written = Platform::WriteAll(fd, row.text.data(), row.text.size());
    const int writeError = errno;
    const bool closed = CloseFile(fd);
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        unlink(path.fn_str()); // no partial file counts as exported
        report.File(path, error);
        return false;
    }
    return true;
}
// The folders of the levels that have notes, by the place of the level's
// parent in the walk (-1: the top level); empty when it could not be made.
using LevelFolders = std::unordered_map<long, wxString>;

// Makes the folder of the level whose parent is at `parentAt` in the walk,
// just before its first note (`firstId`) is written (a level without notes
// gets none): the destination for the top level, else a folder named after
// the parent inside the parent's own.
wxString MakeLevelFolder(const std::vector<ExportRow>& rows, const NoteTableWalk::Branch& branch,
                         const LevelFolders& levels, const wxString& destination, long parentAt,
                         long long firstId, FailureReport& report)
{
    wxString wanted = destination;
    if (parentAt >= 0) {
        // The parent came before its children: its level is known.
        const wxString& parentFolder = levels.at(branch.parentAt[static_cast<size_t>(parentAt)]);
        if (parentFolder.empty())
            return wxString(); // inside a folder that could not be made
        const std::string& name = rows[branch.rows[static_cast<size_t>(parentAt)]].name;
        // Cut where the note's own file name is cut, so that a shortened
        // note and the folder of its children still share their name.
        wanted = parentFolder + "/" +
                 Platform::FitFileName(SubFolderName(wxString::FromUTF8(name.data(), name.size())),
                                       ".txt", Platform::FileNameLimit(parentFolder))
                     .RemoveLast(4);
    }
    const wxString made = MakeFreshFolder(wanted, firstId);
    if (made.empty())
        report.Folder(wanted);
    return made;
}
} // namespace

int MyDataProvider::ExportDBtoSingleTXTFile(const wxString& path, int pid)
{
    FinishFolderShifts();
    ExportFile file;
    if (!file.Open(path)) {
        wxLogSysError(_("Can't open file for export : %s"), path);
        return 0;
    }
    int count = 0;
    try {
        if (!db)
            throw wxSQLite3Exception(WXSQLITE_ERROR, _("No Database opened"));
        const std::vector<ExportRow> rows = ReadRows(*db);
        const NoteTableWalk::Branch branch = NoteTableWalk::WalkFrom(rows, pid);
        const wxScopedCharBuffer prefix = _("* Note: ").utf8_str();
        // The path of the note before; each note's parent is one of its
        // ancestors or itself, so cutting it back gives the parent's path.
        std::string notePath;
        std::vector<size_t> pathLength(branch.rows.size());
        std::string pathLine; // the path with its line feeds as CR LF
        for (size_t at = 0; at < branch.rows.size(); ++at) {
            const ExportRow& row = rows[branch.rows[at]];
            const long parentAt = branch.parentAt[at];
            notePath.resize(parentAt < 0 ? 0 : pathLength[static_cast<size_t>(parentAt)]);
            notePath.append(1, '/').append(row.name);
            pathLength[at] = notePath.size();
            if (!IsUtf8(row.name.data(), row.name.size()) || !row.textIsUtf8 || !file.FlushIfFull())
                throw wxSQLite3Exception(0, wxString::Format(_("Can't write notes '%s' to file"),
                                                             wxString::FromUTF8(notePath)));
            pathLine.clear();
            AppendCrLf(pathLine, notePath.data(), notePath.size());
            pathLine.append("\r\n\r\n", 4);
            file.Copy(prefix.data(), prefix.length());
            file.Copy(pathLine.data(), pathLine.size());
            file.Refer(row.text);
            file.Copy(kSeparator, strlen(kSeparator));
            ++count;
        }
        if (count > 0 && !file.Commit())
            throw wxSQLite3Exception(0, wxString::Format(_("Can't write notes '%s' to file"),
                                                         wxString::FromUTF8(notePath)));
    } catch (const wxSQLite3Exception& e) {
        LogFailure(wxTRANSLATE("Export Database to single txt file fails.\n Error (%d): %s"), e);
        return 0;
    }
    return count;
}

int MyDataProvider::ExportDBtoTXTFiles(const wxString& folder, int pid, wxString* usedFolder,
                                       int* notesInBranch)
{
    FinishFolderShifts();
    if (usedFolder)
        usedFolder->clear();
    if (notesInBranch)
        *notesInBranch = 0;
    std::vector<ExportRow> rows;
    NoteTableWalk::Branch branch;
    try {
        if (!db)
            throw wxSQLite3Exception(WXSQLITE_ERROR, _("No Database opened"));
        rows = ReadRows(*db);
        branch = NoteTableWalk::WalkFrom(rows, pid);
    } catch (const wxSQLite3Exception& e) {
        LogFailure(wxTRANSLATE("Export Database to set of txt files fails.\n Error (%d): %s"), e);
        return 0;
    }
    if (notesInBranch)
        *notesInBranch = static_cast<int>(branch.rows.size());

    FailureReport report;
    LevelFolders levels;
    wxString path;
    int count = 0;
    for (size_t at = 0; at < branch.rows.size(); ++at) {
        const ExportRow& row = rows[branch.rows[at]];
        const long parentAt = branch.parentAt[at];
        auto level = levels.find(parentAt);
        if (level == levels.end())
            level = levels.emplace(parentAt, MakeLevelFolder(rows, branch, levels, folder, parentAt,
                                                             row.id, report)).first;
        if (level->second.empty())
            continue; // the folder's failure has been reported
        if (parentAt < 0 && usedFolder)
            *usedFolder = level->second;
        if (WriteNoteFile(level->second, row, path, report))
            ++count;
    }
    return count;
}
