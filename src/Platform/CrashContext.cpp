#include "Platform/CrashContext.h"

#include "Platform/FatalSignal.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform
{
namespace
{
struct Module
{
    wxString path;
    unsigned long long start = 0; ///< its lowest mapping: where it was loaded
    unsigned long long end = 0;
};

struct Frame
{
    unsigned long long address = 0;
    wxString exported; ///< the name the module exports for it, if any
    const Module* module = nullptr;
    wxString function;
    wxString file;
    long line = 0;
};

wxString ReadText(const wxString& path)
{
    wxLogNull quiet; // a file the crashed process could not write is no error here
    wxString text;
    wxFFile file(path, "rb");
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return wxString();
    return text;
}

/// The modules of the memory map (lines "start-end perms offset dev inode path").
std::vector<Module> ReadModules(const wxString& maps)
{
    std::vector<Module> modules;
    std::map<wxString, size_t> index;
    wxStringTokenizer lines(maps, "\n");
    while (lines.HasMoreTokens()) {
        const std::string line(lines.GetNextToken().utf8_str());
        unsigned long long start = 0, end = 0;
        int pathAt = 0;
        if (sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %n", &start, &end, &pathAt) < 2 ||
            pathAt <= 0 || line[pathAt] != '/')
            continue;
        const wxString path = wxString::FromUTF8(line.c_str() + pathAt);
        const auto found = index.find(path);
        if (found == index.end()) {
            index[path] = modules.size();
            modules.push_back({path, start, end});
        } else {
            Module& module = modules[found->second];
            module.start = std::min(module.start, start);
            module.end = std::max(module.end, end);
        }
    }
    return modules;
}

const Module* ModuleAt(const std::vector<Module>& modules, unsigned long long address)
{
    for (const Module& module : modules)
        if (address >= module.start && address < module.end)
            return &module;
    return nullptr;
}

wxString Demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&free)> plain(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &free);
    return wxString::FromUTF8(status == 0 && plain ? plain.get() : name.c_str());
}

/// The frames of the stack file: lines "module(symbol+0x1a)[0x7f...]", the
/// symbol empty when the module exports none there.
std::vector<Frame> ReadFrames(const wxString& stack, const std::vector<Module>& modules)
{
    std::vector<Frame> frames;
    wxStringTokenizer lines(stack, "\n");
    while (lines.HasMoreTokens()) {
        const std::string line(lines.GetNextToken().utf8_str());
        const size_t open = line.rfind("[0x");
        Frame frame;
        if (open == std::string::npos || sscanf(line.c_str() + open, "[%llx]", &frame.address) != 1)
            continue;
        size_t close = open;
        while (close > 0 && line[close - 1] == ' ')
            --close;
        close = close > 0 && line[close - 1] == ')' ? close - 1 : std::string::npos;
        const size_t symbolAt = close == std::string::npos ? close : line.rfind('(', close);
        if (symbolAt != std::string::npos) {
            const std::string symbol = line.substr(symbolAt + 1, close - symbolAt - 1);
            frame.exported = Demangled(symbol.substr(0, symbol.rfind('+')));
        }
        frame.module = ModuleAt(modules, frame.address);
        frames.push_back(frame);
    }
    return frames;
}

/// Runs `argv` (found on PATH) and returns its standard output; empty when
/// it could not be started.
std::string OutputOf(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started =
        posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; started && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    if (started)
        waitpid(pid, nullptr, 0);
    return out;
}

/// What the frames of a module need from its ELF header and section table.
struct ElfFacts
{
    /// Addresses are counted from where it was loaded (a shared object or a
    /// position-independent program) rather than absolute.
    bool relocated = true;
    /// It keeps its full symbol table: addr2line's nearest symbol is the
    /// function. Without it only exported names are known, and the nearest
    /// exported one is as often another function.
    bool symbolTable = false;
};

template <typename T> T Field(const std::vector<unsigned char>& bytes, size_t at)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T) && at + i < bytes.size(); ++i)
        value |= static_cast<T>(bytes[at + i]) << (8 * i); // little-endian
    return value;
}

/// The facts of a 64-bit little-endian ELF file (the machines we run on).
ElfFacts ReadElfFacts(const wxString& path)
{
    ElfFacts facts;
    wxLogNull quiet;
    wxFFile file(path, "rb");
    std::vector<unsigned char> header(64);
    if (!file.IsOpened() || file.Read(header.data(), header.size()) != header.size() ||
        header[0] != 0x7f || header[1] != 'E' || header[4] != 2 || header[5] != 1)
        return facts;
    facts.relocated = Field<uint16_t>(header, 16) != 2; // e_type 2: ET_EXEC
    const auto sectionsAt = Field<uint64_t>(header, 0x28);
    const auto entrySize = Field<uint16_t>(header, 0x3a);
    const auto count = Field<uint16_t>(header, 0x3c);
    std::vector<unsigned char> sections(static_cast<size_t>(entrySize) * count);
    if (entrySize < 8 || !file.Seek(static_cast<wxFileOffset>(sectionsAt)) ||
        file.Read(sections.data(), sections.size()) != sections.size())
        return facts;
    for (size_t i = 0; i < count; ++i)
        if (Field<uint32_t>(sections, i * entrySize + 4) == 2) // sh_type 2: SHT_SYMTAB
            facts.symbolTable = true;
    return facts;
}

/// Names the frames in `module` with one call of addr2line: two lines per
/// address, the function ("??" when unknown) and "file:line".
void NameFrames(const Module& module, std::vector<Frame*>& frames)
{
    const ElfFacts facts = ReadElfFacts(module.path);
    const unsigned long long base = facts.relocated ? module.start : 0;
    std::vector<std::string> argv{"addr2line", "-C", "-f", "-e",
                                  std::string(module.path.utf8_str())};
    for (const Frame* frame : frames)
        argv.push_back(wxString::Format("0x%llx", frame->address - base).ToStdString());
    wxStringTokenizer lines(wxString::FromUTF8(OutputOf(argv).c_str()), "\n",
                            wxTOKEN_RET_EMPTY_ALL);
    for (Frame* frame : frames) {
        const wxString function = lines.GetNextToken();
        const wxString place = lines.GetNextToken();
        long line = 0;
        const bool placed =
            !place.StartsWith("??") && place.AfterLast(':').ToLong(&line) && line > 0;
        if (function != "??" && (facts.symbolTable || placed))
            frame->function = function;
        if (placed) {
            frame->file = place.BeforeLast(':');
            frame->line = line;
        }
    }
}

wxXmlNode* AddNode(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

wxString Hex(unsigned long long value) { return wxString::Format("0x%llx", value); }

void AddModules(wxXmlNode* root, const std::vector<Module>& modules)
{
    wxXmlNode* list = AddNode(root, "modules");
    for (const Module& module : modules) {
        wxXmlNode* node = AddNode(list, "module");
        node->AddAttribute("path", module.path);
        node->AddAttribute("address", Hex(module.start));
        node->AddAttribute("size", Hex(module.end - module.start));
    }
}

void AddStack(wxXmlNode* root, const std::vector<Frame>& frames)
{
    wxXmlNode* stack = AddNode(root, "stack");
    for (size_t level = 0; level < frames.size(); ++level) {
        const Frame& frame = frames[level];
        wxXmlNode* node = AddNode(stack, "frame");
        node->AddAttribute("level", wxString::Format("%zu", level));
        const wxString function = frame.function.empty() ? frame.exported : frame.function;
        if (!function.empty())
            node->AddAttribute("function", function);
        node->AddAttribute("address", Hex(frame.address));
        if (frame.module) {
            node->AddAttribute("module", frame.module->path);
            node->AddAttribute("offset", Hex(frame.address - frame.module->start));
        }
        if (!frame.file.empty()) {
            node->AddAttribute("file", frame.file);
            node->AddAttribute("line", wxString::Format("%ld", frame.line));
        }
    }
}
} // namespace

bool WriteCrashContext(const wxString& folder, const wxString& xmlFile)
{
    const std::vector<Module> modules = ReadModules(ReadText(folder + "/" + kCrashMapsFile));
    std::vector<Frame> frames = ReadFrames(ReadText(folder + "/" + kCrashStackFile), modules);
    if (frames.empty())
        return false;
    std::map<const Module*, std::vector<Frame*>> byModule;
    for (Frame& frame : frames)
        if (frame.module)
            byModule[frame.module].push_back(&frame);
    for (auto& [module, itsFrames] : byModule)
        NameFrames(*module, itsFrames);

    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "report");
    document.SetRoot(root);
    root->AddAttribute("version", "1.0");
    root->AddAttribute("kind", "exception");
    AddNode(root, "system")->AddAttribute("description", wxGetOsDescription());
    AddModules(root, modules);
    AddStack(root, frames);
    return document.Save(xmlFile);
}
} // namespace Platform
