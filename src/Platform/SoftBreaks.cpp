#include "Platform/SoftBreaks.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

// A soft break is a line feed carrying the tag below, which makes it
// invisible; the toolkit's own copies of visible text (clipboard, primary
// selection, drag and drop) leave it out, and so does every function here.
// Where they are is read from the buffer itself (the tag's toggles), so
// typing, deleting and pasting anywhere keep the mapping right; the result
// is kept until the buffer changes.

namespace Platform
{
namespace
{
const char* const kTagName = "tarnwick-soft-break";
const char* const kMapKey = "tarnwick-soft-breaks";
// A piece ends after a blank found this far back from its full length.
const long kLookBack = 500;

GtkTextView* ViewOf(wxTextCtrl& ctrl)
{
    GtkWidget* widget = static_cast<GtkWidget*>(ctrl.GetHandle());
    if (widget && GTK_IS_BIN(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TEXT_VIEW(widget) ? GTK_TEXT_VIEW(widget) : nullptr;
}

GtkTextBuffer* BufferOf(wxTextCtrl& ctrl)
{
    GtkTextView* view = ViewOf(ctrl);
    return view ? gtk_text_view_get_buffer(view) : nullptr;
}

GtkTextTag* SoftBreakTag(GtkTextBuffer* buffer, bool create)
{
    GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kTagName);
    if (!tag && create)
        tag = gtk_text_buffer_create_tag(buffer, kTagName, "invisible", TRUE, nullptr);
    return tag;
}

// Where the soft breaks of a buffer are: buffer offsets, the buffer lines
// they end, and the text positions they stand at.
struct BreakMap
{
    guint64 version = 0; // of the buffer when this was read; 0: never
    std::vector<long> offsets;
    std::vector<long> lines;
    std::vector<long> positions;
};

struct BufferState
{
    guint64 version = 1; // counts the buffer's changes
    BreakMap map;
};

void OnBufferChanged(GtkTextBuffer* /*buffer*/, gpointer data)
{
    ++static_cast<BufferState*>(data)->version;
}

void OnTagChanged(GtkTextBuffer* /*buffer*/, GtkTextTag* /*tag*/, GtkTextIter* /*start*/,
                  GtkTextIter* /*end*/, gpointer data)
{
    ++static_cast<BufferState*>(data)->version;
}

bool IsSoftBreak(const GtkTextIter& at, GtkTextTag* tag)
{
    return gtk_text_iter_get_char(&at) == '\n' && gtk_text_iter_has_tag(&at, tag);
}

// Backspace or Delete next to a soft break would delete only the break,
// which changes nothing of the text: the character beyond it goes with it.
void OnDeleteRange(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer /*data*/)
{
    GtkTextTag* tag = SoftBreakTag(buffer, false);
    if (!tag || gtk_text_iter_get_offset(end) - gtk_text_iter_get_offset(start) != 1 ||
        !IsSoftBreak(*start, tag))
        return;
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    if (gtk_text_iter_equal(&caret, end) && !gtk_text_iter_is_start(start))
        gtk_text_iter_backward_char(start);
    else if (gtk_text_iter_equal(&caret, start) && !gtk_text_iter_is_end(end))
        gtk_text_iter_forward_char(end);
}

BufferState& StateOf(GtkTextBuffer* buffer)
{
    auto* state = static_cast<BufferState*>(g_object_get_data(G_OBJECT(buffer), kMapKey));
    if (!state) {
        state = new BufferState;
        g_object_set_data_full(G_OBJECT(buffer), kMapKey, state,
                               [](gpointer data) { delete static_cast<BufferState*>(data); });
        g_signal_connect(buffer, "changed", G_CALLBACK(OnBufferChanged), state);
        g_signal_connect_after(buffer, "apply-tag", G_CALLBACK(OnTagChanged), state);
        g_signal_connect_after(buffer, "remove-tag", G_CALLBACK(OnTagChanged), state);
        g_signal_connect(buffer, "delete-range", G_CALLBACK(OnDeleteRange), nullptr);
    }
    return *state;
}

const BreakMap& MapOf(GtkTextBuffer* buffer)
{
    BufferState& state = StateOf(buffer);
    if (state.map.version == state.version)
        return state.map;
    BreakMap map;
    map.version = state.version;
    if (GtkTextTag* tag = SoftBreakTag(buffer, false)) {
        GtkTextIter at;
        gtk_text_buffer_get_start_iter(buffer, &at);
        do {
            if (!gtk_text_iter_has_tag(&at, tag))
                continue;
            GtkTextIter end = at;
            if (!gtk_text_iter_forward_to_tag_toggle(&end, tag))
                gtk_text_buffer_get_end_iter(buffer, &end);
            for (; gtk_text_iter_compare(&at, &end) < 0; gtk_text_iter_forward_char(&at)) {
                map.positions.push_back(gtk_text_iter_get_offset(&at) -
                                        static_cast<long>(map.offsets.size()));
                map.offsets.push_back(gtk_text_iter_get_offset(&at));
                map.lines.push_back(gtk_text_iter_get_line(&at));
            }
        } while (gtk_text_iter_forward_to_tag_toggle(&at, tag));
    }
    state.map = std::move(map);
    return state.map;
}

long CountBelow(const std::vector<long>& sorted, long value)
{
    return static_cast<long>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

GtkTextIter IterAt(GtkTextBuffer* buffer, long offset)
{
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, static_cast<gint>(offset));
    return at;
}

long BufferLength(GtkTextBuffer* buffer) { return gtk_text_buffer_get_char_count(buffer); }

// Text positions are the buffer's when there are no soft breaks.
long ToBuffer(GtkTextBuffer* buffer, const BreakMap& map, long position)
{
    if (position < 0)
        return BufferLength(buffer);
    return std::min(position + CountBelow(map.positions, position), BufferLength(buffer));
}

long ToText(const BreakMap& map, long offset) { return offset - CountBelow(map.offsets, offset); }

// The buffer's text between two offsets without the soft breaks there.
wxString VisibleBetween(GtkTextBuffer* buffer, const BreakMap& map, long from, long to)
{
    std::string utf8;
    auto piece = [&](long a, long b) {
        if (a >= b)
            return;
        GtkTextIter start = IterAt(buffer, a), end = IterAt(buffer, b);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
        utf8 += text;
        g_free(text);
    };
    long next = from;
    for (auto at = std::lower_bound(map.offsets.begin(), map.offsets.end(), from);
         at != map.offsets.end() && *at < to; ++at) {
        piece(next, *at);
        next = *at + 1;
    }
    piece(next, to);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// Is the character at `p` one that must stay with the one before it?
bool Clings(const char* p, const char* end)
{
    if (p >= end)
        return false;
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || g_unichar_ismark(c);
}

// Copies one line (without its line feed) into `shown`, cut into pieces
// with a soft break after each but the last; `chars` counts the characters
// of `shown` and `breaks` gets the soft breaks' character offsets.
void AppendInPieces(const char* line, const char* end, std::string& shown, long& chars,
                    std::vector<long>& breaks)
{
    const char* p = line;
    while (true) {
        // Find the end of a full piece, remembering the last blank.
        const char* cut = nullptr;
        const char* q = p;
        long count = 0, blankAt = -1;
        const char* afterBlank = nullptr;
        while (q < end && count < kPieceLength) {
            if (*q == ' ' || *q == '\t') {
                blankAt = count;
                afterBlank = q + 1;
            }
            q = g_utf8_next_char(q);
            ++count;
        }
        if (q >= end || end - q < 1) {
            shown.append(p, end);
            chars += g_utf8_strlen(p, end - p);
            return;
        }
        cut = (afterBlank && count - blankAt <= kLookBack) ? afterBlank : q;
        while (Clings(cut, end))
            cut = g_utf8_next_char(cut);
        if (cut >= end) {
            shown.append(p, end);
            chars += g_utf8_strlen(p, end - p);
            return;
        }
        shown.append(p, cut);
        chars += g_utf8_strlen(p, cut - p);
        breaks.push_back(chars);
        shown += '\n';
        ++chars;
        p = cut;
    }
}

// The text as the view holds it; false when no line needs pieces.
bool ShownText(const char* text, size_t size, std::string& shown, std::vector<long>& breaks)
{
    const char* const end = text + size;
    const char* line = text;
    bool any = false;
    long chars = 0;
    while (line < end) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', end - line));
        if (!lineEnd)
            lineEnd = end;
        const long length = lineEnd - line > kLongLine ? g_utf8_strlen(line, lineEnd - line) : 0;
        if (length > kLongLine) {
            if (!any)
                shown.reserve(size + size / kPieceLength + 16);
            if (!any)
                shown.append(text, line);
            if (!any)
                chars = g_utf8_strlen(text, line - text);
            any = true;
            AppendInPieces(line, lineEnd, shown, chars, breaks);
        } else if (any) {
            shown.append(line, lineEnd);
            chars += g_utf8_strlen(line, lineEnd - line);
        }
        if (lineEnd < end) {
            if (any) {
                shown += '\n';
                ++chars;
            }
            line = lineEnd + 1;
        } else {
            line = end;
        }
    }
    return any;
}
} // namespace

bool NeedsSoftBreaks(const wxString& text)
{
    size_t lineStart = 0;
    while (lineStart < text.length()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == wxString::npos)
            lineEnd = text.length();
        if (static_cast<long>(lineEnd - lineStart) > kLongLine)
            return true;
        lineStart = lineEnd + 1;
    }
    return false;
}

bool SetTextWithSoftBreaks(wxTextCtrl& ctrl, const wxString& text)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer)
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string shown;
    std::vector<long> breaks;
    if (!ShownText(utf8.data(), utf8.length(), shown, breaks)) {
        gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.length()));
        return true;
    }
    StateOf(buffer); // watches the buffer from now on
    gtk_text_buffer_set_text(buffer, shown.data(), static_cast<gint>(shown.size()));
    GtkTextTag* tag = SoftBreakTag(buffer, true);
    for (long offset : breaks) {
        GtkTextIter start = IterAt(buffer, offset), end = IterAt(buffer, offset + 1);
        gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
    }
    return true;
}

bool HasSoftBreaks(wxTextCtrl& ctrl)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    return buffer && SoftBreakTag(buffer, false) && !MapOf(buffer).offsets.empty();
}

long ToBufferOffset(wxTextCtrl& ctrl, long position)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    return buffer ? ToBuffer(buffer, MapOf(buffer), position) : position;
}

long ToTextPosition(wxTextCtrl& ctrl, long bufferOffset)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    return buffer ? ToText(MapOf(buffer), bufferOffset) : bufferOffset;
}

void SelectionRange(wxTextCtrl& ctrl, long* from, long* to)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer)
        return;
    GtkTextIter start, end;
    gtk_text_buffer_get_selection_bounds(buffer, &start, &end); // the caret when none
    const BreakMap& map = MapOf(buffer);
    if (from)
        *from = ToText(map, gtk_text_iter_get_offset(&start));
    if (to)
        *to = ToText(map, gtk_text_iter_get_offset(&end));
}

wxString TextRange(wxTextCtrl& ctrl, long from, long to)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer)
        return wxString();
    const BreakMap& map = MapOf(buffer);
    return VisibleBetween(buffer, map, ToBuffer(buffer, map, from), ToBuffer(buffer, map, to));
}

wxString WholeText(wxTextCtrl& ctrl) { return TextRange(ctrl, 0, -1); }

long TextLineCount(wxTextCtrl& ctrl)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer)
        return 0;
    return gtk_text_buffer_get_line_count(buffer) - static_cast<long>(MapOf(buffer).lines.size());
}

long TextLineStart(wxTextCtrl& ctrl, long line)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer || line < 0)
        return -1;
    const BreakMap& map = MapOf(buffer);
    // Buffer lines that follow a soft break continue the text line before.
    size_t passed = 0;
    while (passed < map.lines.size() && map.lines[passed] < line + static_cast<long>(passed))
        ++passed;
    const long bufferLine = line + static_cast<long>(passed);
    if (bufferLine >= gtk_text_buffer_get_line_count(buffer))
        return -1;
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_line(buffer, &start, static_cast<gint>(bufferLine));
    return ToText(map, gtk_text_iter_get_offset(&start));
}

long TextLineOf(wxTextCtrl& ctrl, long position)
{
    GtkTextBuffer* buffer = BufferOf(ctrl);
    if (!buffer || position < 0)
        return -1;
    const BreakMap& map = MapOf(buffer);
    const long offset = ToBuffer(buffer, map, position);
    const GtkTextIter at = IterAt(buffer, offset);
    const long bufferLine = gtk_text_iter_get_line(&at);
    return bufferLine - CountBelow(map.lines, bufferLine);
}

wxString TextLine(wxTextCtrl& ctrl, long line)
{
    const long start = TextLineStart(ctrl, line);
    if (start < 0)
        return wxString();
    const long next = TextLineStart(ctrl, line + 1);
    return TextRange(ctrl, start, next < 0 ? -1 : next - 1);
}
} // namespace Platform
