/*
 * Interposes GIO's asynchronous file-info query. While a holder is alive, queries asking for icon
 * attributes are stored with references to their arguments instead of being started. Release hands
 * each stored query, in order, to the real function and then drops those references. The flag and
 * the queue are globals shared by every holder.
 */
#include "support/HeldFolderIcons.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <cstring>
#include <vector>

namespace
{
using QueryInfoAsync = void (*)(GFile*, const char*, GFileQueryInfoFlags, int, GCancellable*,
                                GAsyncReadyCallback, gpointer);

QueryInfoAsync RealQueryInfoAsync()
{
    // Looked up once with RTLD_NEXT, the next definition after this one, so calls pass on to the
    // library instead of coming back here.
    static const auto real =
        reinterpret_cast<QueryInfoAsync>(dlsym(RTLD_NEXT, "g_file_query_info_async"));
    return real;
}

struct Lookup
{
    GFile* file;
    char* attributes;
    GFileQueryInfoFlags flags;
    int priority;
    GCancellable* cancellable;
    GAsyncReadyCallback done;
    gpointer data;
};

bool holding = false;
std::vector<Lookup> held;
} // namespace

// Every caller of the toolkit's look-up in this binary comes here first (the
// test binary exports it; see tests/CMakeLists.txt); only icon look-ups are
// ever held.
extern "C" void g_file_query_info_async(GFile* file, const char* attributes,
                                        GFileQueryInfoFlags flags, int priority,
                                        GCancellable* cancellable, GAsyncReadyCallback done,
                                        gpointer data)
{
    if (holding && attributes && strstr(attributes, "icon")) {
        // The file and the cancellable are referenced and the attribute string is copied, because
        // the caller may free them before Release. data is kept as it is.
        held.push_back({G_FILE(g_object_ref(file)), g_strdup(attributes), flags, priority,
                        cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr, done,
                        data});
        return;
    }
    RealQueryInfoAsync()(file, attributes, flags, priority, cancellable, done, data);
}

HeldFolderIcons::HeldFolderIcons() { holding = true; }

size_t HeldFolderIcons::Held() const { return held.size(); }

void HeldFolderIcons::Release()
{
    holding = false;
    // Swapped out before the replay, so held is empty at once and Held reports zero during and
    // after it.
    std::vector<Lookup> waiting;
    waiting.swap(held);
    for (Lookup& lookup : waiting) {
        RealQueryInfoAsync()(lookup.file, lookup.attributes, lookup.flags, lookup.priority,
                             lookup.cancellable, lookup.done, lookup.data);
        g_object_unref(lookup.file);
        g_free(lookup.attributes);
        if (lookup.cancellable)
            g_object_unref(lookup.cancellable);
    }
}
