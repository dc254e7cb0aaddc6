// The resources of the built programs, read back the way Windows reads them: the manifest that decides
// their privileges, common controls and DPI awareness, the version that Explorer shows, and the icon.
// The programs are the ones beside this test program.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>
#include <wrl/client.h>
#include <xmllite.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

using Microsoft::WRL::ComPtr;

// One built program under test: the file that lies beside the test program, the name that the
// manifest identity, the version's InternalName and the test instance names all use, and the
// description that both the manifest and FileDescription must carry.
struct Program {
    const wchar_t* file;
    const wchar_t* internal_name;
    const wchar_t* description;
};

// Each entry becomes one instance of every ProgramResources test through the instantiation at the
// end of the file.
const Program programs[] = {
    {L"movra_install.exe", L"movra_install", L"Installatie koppeling Zorvex - Movra"},
    {L"Movra_praktijkgegevens.exe", L"movra_praktijkgegevens", L"Movra praktijkgegevens"},
};

// Googletest finds PrintTo by argument-dependent lookup and uses it to print a parameter in
// failure messages; the name is narrowed one wide character at a time, which keeps the text intact
// only for plain ASCII names such as these.
void PrintTo(const Program& program, std::ostream* out) {
    *out << std::string(program.internal_name, program.internal_name + wcslen(program.internal_name));
}

// A program file loaded for its resources only: nothing of it runs.
class ResourceImage {
  public:
    // Loading as a data file and an image resource maps the file without running any of its code
    // or resolving its imports, while FindResourceW and LoadResource still work on it; a file that
    // cannot be mapped fails the test here, before any check runs.
    explicit ResourceImage(const std::wstring& path)
        : module_(LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
        if (!module_)
            test::fail_with("LoadLibraryExW as a resource image", GetLastError());
    }

    // The bytes of one resource; empty when the program has none of that type and id.
    std::string bytes(const wchar_t* type, WORD id) const {
        // The id is passed through MAKEINTRESOURCEW, so resources are looked up by number; a
        // resource that exists only under a string name is not found this way.
        HRSRC found = FindResourceW(module_.get(), MAKEINTRESOURCEW(id), type);
        if (!found) {
            // Only the two "not found" errors mean the resource is absent and give an empty
            // result; any other error is a real failure.
            if (GetLastError() != ERROR_RESOURCE_TYPE_NOT_FOUND &&
                GetLastError() != ERROR_RESOURCE_NAME_NOT_FOUND)
                test::fail_with("FindResourceW", GetLastError());
            return {};
        }
        // LoadResource and LockResource give a pointer into the mapped file, which stays valid
        // while module_ is held; the std::string built at the end copies those bytes, so the
        // result outlives the image.
        HGLOBAL loaded = LoadResource(module_.get(), found);
        if (!loaded)
            test::fail_with("LoadResource", GetLastError());
        const void* data = LockResource(loaded);
        const DWORD size = SizeofResource(module_.get(), found);
        // A zero-size resource counts as a failure, so an empty result from bytes always means the
        // resource is absent, and callers can rely on that.
        if (!data || size == 0)
            test::fail_with("LockResource or SizeofResource", GetLastError());
        return std::string(static_cast<const char*>(data), size);
    }

  private:
    test::OwnedModule module_;
};

// One XML element with its namespace, its attributes by local name, its text and its children.
struct XmlElement {
    // space holds the namespace URI rather than the prefix, so the tests match elements by
    // namespace however a manifest chooses to spell its prefixes.
    std::wstring space, name;
    // Attributes keep their document order, and duplicates are kept; attribute() returns the first
    // one with the wanted local name.
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    // Holds every text and CDATA run directly inside the element, joined in order; whitespace-only
    // nodes do not count.
    std::wstring text;
    std::vector<XmlElement> children;

    // Returning "(missing)" instead of an empty string lets an expectation print a readable value,
    // and keeps an absent attribute apart from one that is present but empty.
    std::wstring attribute(const std::wstring& wanted) const {
        for (const auto& [key, value] : attributes)
            if (key == wanted)
                return value;
        return L"(missing)";
    }
};

// The HRESULT is passed on as an unsigned long so that the failure message shows the code itself.
void check_result(HRESULT result, const char* call) {
    if (FAILED(result))
        test::fail_with(call, static_cast<unsigned long>(result));
}

// get is a member of IXmlReader, for example &IXmlReader::GetLocalName. The text it returns
// belongs to the reader and may change once the reader moves on, so it is copied at once, using
// the length given, into an owned std::wstring.
std::wstring reader_string(IXmlReader& reader, HRESULT (STDMETHODCALLTYPE IXmlReader::*get)(LPCWSTR*, UINT*),
                           const char* call) {
    const wchar_t* text = nullptr;
    UINT length = 0;
    check_result((reader.*get)(&text, &length), call);
    return std::wstring(text, length);
}

// The document element of an XML text, through the system's XmlLite parser: a manifest Windows cannot
// parse stops the program from starting at all, so a malformed one fails here.
XmlElement parse_xml(const std::string& text) {
    using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    // Uses the system's own xmllite.dll, looked up at run time, so the manifest is parsed by the
    // same parser Windows ships.
    const HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
    if (!xmllite)
        test::fail_with("LoadLibraryW(xmllite.dll)", GetLastError());
    const auto create = reinterpret_cast<CreateReader>(
        reinterpret_cast<void (*)()>(GetProcAddress(xmllite, "CreateXmlReader")));
    if (!create)
        test::fail_with("GetProcAddress(CreateXmlReader)", GetLastError());
    ComPtr<IXmlReader> reader;
    check_result(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.GetAddressOf()), nullptr),
                 "CreateXmlReader");
    // With DTD processing prohibited, a manifest that carries a DOCTYPE makes Read fail rather
    // than being expanded.
    check_result(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), "SetProperty");
    ComPtr<IStream> stream;
    // Attach takes over the reference SHCreateMemStream returns without adding another; a null
    // stream is reported as out of memory.
    stream.Attach(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size())));
    if (!stream)
        test::fail_with("SHCreateMemStream", E_OUTOFMEMORY);
    check_result(reader->SetInput(stream.Get()), "IXmlReader::SetInput");

    // document is an empty root that holds no data of its own; the real document element becomes
    // its only child, and that is checked after the read.
    XmlElement document;
    // open is a stack of elements whose end tag has not been read yet; the top one receives new
    // children and text.
    std::vector<XmlElement*> open{&document};
    XmlNodeType type;
    HRESULT result;
    while ((result = reader->Read(&type)) == S_OK) {
        switch (type) {
            case XmlNodeType_Element: {
                XmlElement element;
                element.space = reader_string(*reader.Get(), &IXmlReader::GetNamespaceUri, "GetNamespaceUri");
                element.name = reader_string(*reader.Get(), &IXmlReader::GetLocalName, "GetLocalName");
                // IsEmptyElement must be asked while the reader is still on the element node,
                // before it moves onto the attributes. A self-closing element produces no
                // EndElement, so it is never pushed. Trace of <a><b/></a>: a is pushed, b is added
                // to a but not pushed, and a's end tag pops a, leaving only the root.
                const bool empty = reader->IsEmptyElement();
                HRESULT more = reader->MoveToFirstAttribute();
                for (; more == S_OK; more = reader->MoveToNextAttribute()) {
                    // Namespace declarations are how the names are spelled, not what the element says.
                    if (reader_string(*reader.Get(), &IXmlReader::GetNamespaceUri, "GetNamespaceUri") ==
                        L"http://www.w3.org/2000/xmlns/")
                        continue;
                    element.attributes.emplace_back(
                        reader_string(*reader.Get(), &IXmlReader::GetLocalName, "GetLocalName"),
                        reader_string(*reader.Get(), &IXmlReader::GetValue, "GetValue"));
                }
                // The loop stops at S_FALSE, which means there are no more attributes and passes
                // check_result because it is not a failure code; a real error code fails the test.
                check_result(more, "IXmlReader::MoveToNextAttribute");
                // Only the innermost open element gets children, so the pointers to the open ones stay valid.
                open.back()->children.push_back(std::move(element));
                if (!empty)
                    open.push_back(&open.back()->children.back());
                break;
            }
            case XmlNodeType_EndElement:
                // Matched with the push for each non-empty element, so the stack never pops the
                // root: a well-formed document never has more end tags than start tags.
                open.pop_back();
                break;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
                // Text always goes to the innermost open element; two text runs split by a child
                // element are joined without a separator.
                open.back()->text += reader_string(*reader.Get(), &IXmlReader::GetValue, "GetValue");
                break;
            default:
                break;
        }
    }
    // Read returns S_FALSE when the input ends normally; malformed XML gives a failure code here.
    check_result(result, "IXmlReader::Read");
    // A well-formed document has exactly one element at its top level, so any other count means
    // the parse went wrong.
    if (document.children.size() != 1)
        test::fail_with("one document element", static_cast<unsigned long>(document.children.size()));
    return std::move(document.children.front());
}

const std::wstring asm_v1 = L"urn:schemas-microsoft-com:asm.v1";
const std::wstring asm_v3 = L"urn:schemas-microsoft-com:asm.v3";
const std::wstring compatibility = L"urn:schemas-microsoft-com:compatibility.v1";
const std::wstring settings_2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const std::wstring settings_2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// space is a reference, so each Step must name a string that outlives it; the namespace-scope
// constants above do.
struct Step {
    const std::wstring& space;
    const wchar_t* name;
};

// Every element at the end of the path below `from`, each step a child in a namespace.
std::vector<const XmlElement*> find_all(const XmlElement& from, std::initializer_list<Step> path) {
    // Walks the path one level at a time, keeping every matching child of every element reached so
    // far. Trace of {dependency, dependentAssembly, assemblyIdentity}: {assembly}, then all of its
    // dependency children, then their dependentAssembly children, and so on. An empty path returns
    // {from}, and once a step matches nothing every later level stays empty.
    std::vector<const XmlElement*> level{&from};
    for (const Step& step : path) {
        std::vector<const XmlElement*> next;
        for (const XmlElement* element : level)
            for (const XmlElement& child : element->children)
                if (child.space == step.space && child.name == step.name)
                    next.push_back(&child);
        level = std::move(next);
    }
    return level;
}

class ProgramResources : public ::testing::TestWithParam<Program> {
  protected:
    // A new image is loaded for each test from its parameter, so a program file that cannot be
    // loaded fails every test for that program.
    ResourceImage image{test::own_folder() + GetParam().file};
    std::wstring path() const { return test::own_folder() + GetParam().file; }
};

TEST_P(ProgramResources, TheManifestDeclaresAdministratorCommonControlsSixSystemsAndPerMonitorDpi) {
    const std::string text = image.bytes(RT_MANIFEST, 1);
    ASSERT_FALSE(text.empty()) << "no manifest with id 1, the one Windows reads for a program";
    // A manifest that does not parse fails the test inside parse_xml, before any entry is checked.
    const XmlElement assembly = parse_xml(text);
    EXPECT_EQ(assembly.space, asm_v1);
    EXPECT_EQ(assembly.name, L"assembly");
    EXPECT_EQ(assembly.attribute(L"manifestVersion"), L"1.0");

    // Each entry found exactly once, by its path, with the value the program relies on.
    struct Entry {
        std::initializer_list<Step> path;
        const wchar_t* attribute;  // null: the element's text
        std::wstring expected;
    };
    const Program& program = GetParam();
    const std::initializer_list<Step> identity{{asm_v1, L"assemblyIdentity"}};
    const std::initializer_list<Step> controls{
        {asm_v1, L"dependency"}, {asm_v1, L"dependentAssembly"}, {asm_v1, L"assemblyIdentity"}};
    const std::initializer_list<Step> execution{{asm_v3, L"trustInfo"},
                                                {asm_v3, L"security"},
                                                {asm_v3, L"requestedPrivileges"},
                                                {asm_v3, L"requestedExecutionLevel"}};
    const std::initializer_list<Step> dpi_aware{
        {asm_v3, L"application"}, {asm_v3, L"windowsSettings"}, {settings_2005, L"dpiAware"}};
    const std::initializer_list<Step> dpi_awareness{
        {asm_v3, L"application"}, {asm_v3, L"windowsSettings"}, {settings_2016, L"dpiAwareness"}};
    const Entry entries[] = {
        {identity, L"type", L"win32"},
        {identity, L"name", std::wstring(L"Movra.") + program.internal_name},
        {identity, L"version", L"1.0.0.0"},
        {identity, L"processorArchitecture", L"x86"},
        {{{asm_v1, L"description"}}, nullptr, program.description},
        {controls, L"type", L"win32"},
        {controls, L"name", L"Microsoft.Windows.Common-Controls"},
        {controls, L"version", L"6.0.0.0"},
        {controls, L"processorArchitecture", L"*"},
        {controls, L"publicKeyToken", L"6595b64144ccf1df"},
        {controls, L"language", L"*"},
        {execution, L"level", L"requireAdministrator"},
        {execution, L"uiAccess", L"false"},
        {dpi_aware, nullptr, L"true/pm"},
        {dpi_awareness, nullptr, L"PerMonitorV2"},
    };
    for (const Entry& entry : entries) {
        // The trace label is the last step's name plus the attribute, for example
        // "assemblyIdentity version"; the identity and the controls paths both end in
        // assemblyIdentity, so the label does not say which of the two it is.
        const std::wstring where =
            entry.path.end()[-1].name + std::wstring(L" ") + (entry.attribute ? entry.attribute : L"(text)");
        SCOPED_TRACE(std::string(where.begin(), where.end()));
        const auto found = find_all(assembly, entry.path);
        // Requiring exactly one match makes a duplicate, such as two dpiAware elements, fail
        // instead of one of them being picked silently.
        ASSERT_EQ(found.size(), 1u);
        // Text is compared exactly, so whitespace around a value such as "true/pm" fails the
        // check.
        EXPECT_EQ(entry.attribute ? found[0]->attribute(entry.attribute) : found[0]->text, entry.expected);
    }

    // A set ignores order and duplicates; an entry with no Id attribute adds "(missing)", which
    // makes the comparison fail.
    std::set<std::wstring> systems;
    for (const XmlElement* os : find_all(assembly, {{compatibility, L"compatibility"},
                                                    {compatibility, L"application"},
                                                    {compatibility, L"supportedOS"}}))
        systems.insert(os->attribute(L"Id"));
    EXPECT_EQ(systems, (std::set<std::wstring>{
                           L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                           L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                           L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                           L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                       }));
}

TEST_P(ProgramResources, TheVersionIsDutchAndNamesTheProgram) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path().c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    // Every pointer that query returns points into block, so each one is valid only while block
    // lives.
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path().c_str(), 0, size, block.data())) << GetLastError();
    // A failed lookup gives {nullptr, 0}, which the assertions that follow report.
    const auto query = [&](const std::wstring& what) -> std::pair<const void*, UINT> {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), what.c_str(), &value, &length))
            return {nullptr, 0};
        return {value, length};
    };

    const auto [translation, translation_size] = query(L"\\VarFileInfo\\Translation");
    // Translation is an array of (language, code page) pairs of WORDs, so exactly one pair is 4
    // bytes.
    ASSERT_EQ(translation_size, 2 * sizeof(WORD)) << "exactly one language";
    const auto* language = static_cast<const WORD*>(translation);
    EXPECT_EQ(language[0], 0x0413) << "Dutch (Netherlands)";
    EXPECT_EQ(language[1], 1252) << "Windows-1252";

    const Program& program = GetParam();
    const std::pair<const wchar_t*, std::wstring> strings[] = {
        {L"FileDescription", program.description},
        {L"ProductName", L"Movra koppeling Zorvex"},
        {L"CompanyName", L"Movra"},
        {L"InternalName", program.internal_name},
        {L"OriginalFilename", program.file},
        {L"LegalCopyright", L"Copyright (C) 2026 Movra"},
        {L"FileVersion", L"1.0"},
        {L"ProductVersion", L"1.0"},
    };
    for (const auto& [name, expected] : strings) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        // The sub-block is named by the pair checked above, written in hex: language 0x0413 and
        // code page 1252, which is 0x04E4, give 041304E4.
        const auto [value, length] = query(std::wstring(L"\\StringFileInfo\\041304E4\\") + name);
        ASSERT_TRUE(value) << "missing";
        // The value is read up to its first null character, so anything stored after it is not
        // compared.
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), expected);
    }

    // The root path "\\" returns the fixed-size VS_FIXEDFILEINFO block rather than a string.
    const auto [fixed_data, fixed_size] = query(L"\\");
    ASSERT_EQ(fixed_size, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(fixed_data);
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    // MAKELONG(0, 1) puts 1 in the high word and 0 in the low word, giving 0x00010000: major
    // version 1, minor version 0.
    EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(0, 1)) << "1.0";
    EXPECT_EQ(fixed.dwFileVersionLS, 0u) << ".0.0";
    EXPECT_EQ(fixed.dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // Only flags that the mask marks as valid are counted.
    EXPECT_EQ(fixed.dwFileFlags & fixed.dwFileFlagsMask, 0u) << "no debug, pre-release or patched build";
}

#pragma pack(push, 2)
// The layout of an RT_GROUP_ICON resource, which the headers leave to each program.
struct IconDirectory {
    // Packing to 2 keeps these structures the same size as the resource layout. The entry adds up
    // to 4 + 4 + 4 + 2 = 14 bytes; with natural alignment it would be padded to 16, and every
    // offset after the first entry would be wrong.
    WORD reserved, type, count;
};
struct IconDirectoryEntry {
    // A width or height of 0 stands for 256 pixels, because the field is a single byte.
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_P(ProgramResources, TheIconHasTheSizesWindowsShows) {
    const std::string group = image.bytes(RT_GROUP_ICON, 1);
    ASSERT_GE(group.size(), sizeof(IconDirectory)) << "no icon group with id 1";
    IconDirectory directory;
    // The structures are copied out with memcpy rather than cast in place, since the bytes inside
    // a std::string have no alignment guarantee.
    std::memcpy(&directory, group.data(), sizeof directory);
    EXPECT_EQ(directory.reserved, 0);
    EXPECT_EQ(directory.type, 1) << "icons, not cursors";
    // For three entries the group must be exactly 6 + 3 * 14 = 48 bytes; any trailing or missing
    // bytes fail the test.
    ASSERT_EQ(group.size(), sizeof(IconDirectory) + directory.count * sizeof(IconDirectoryEntry));

    std::set<int> sizes;
    for (WORD i = 0; i < directory.count; ++i) {
        IconDirectoryEntry entry;
        std::memcpy(&entry, group.data() + sizeof(IconDirectory) + i * sizeof(IconDirectoryEntry),
                    sizeof entry);
        const int side = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE(side);
        EXPECT_EQ(entry.width, entry.height) << "square";
        sizes.insert(side);
        // Each image is there, as large as the group says, and the system makes an icon of that size of it.
        const std::string image_bytes = image.bytes(RT_ICON, entry.id);
        // The entry's id names an RT_ICON resource, and the byte count in the group must match
        // that image's actual size.
        ASSERT_EQ(image_bytes.size(), entry.bytes);
        const test::OwnedIcon icon(CreateIconFromResourceEx(
            reinterpret_cast<BYTE*>(const_cast<char*>(image_bytes.data())),
            static_cast<DWORD>(image_bytes.size()), TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon) << GetLastError();
        ICONINFO info{};
        EXPECT_TRUE(GetIconInfo(icon.get(), &info)) << GetLastError();
        // GetIconInfo hands its caller copies of the icon's two bitmaps.
        const test::OwnedBitmap colour_bitmap(info.hbmColor), mask(info.hbmMask);
        BITMAP colour{};
        // A monochrome icon has no colour bitmap, so a null hbmColor fails this check.
        EXPECT_TRUE(info.hbmColor && GetObjectW(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(colour.bmWidth, side);
        EXPECT_EQ(colour.bmHeight, side);
    }
    // Other sizes are allowed as well; these three must be present.
    for (int side : {16, 32, 48})
        EXPECT_TRUE(sizes.count(side)) << side << " px missing";

    // What Windows picks for the title bar and the task bar is the image of that size.
    for (int side : {16, 32}) {
        // Given the group's bytes, Windows picks the id of the best image for the requested size;
        // the test requires that pick to be the entry whose width is exactly that size, rather
        // than a larger image scaled down.
        const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())),
                                                   TRUE, side, side, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << GetLastError();
        bool found = false;
        for (WORD i = 0; i < directory.count; ++i) {
            IconDirectoryEntry entry;
            std::memcpy(&entry, group.data() + sizeof(IconDirectory) + i * sizeof(IconDirectoryEntry),
                        sizeof entry);
            // Comparing the raw width is enough here, because only 16 and 32 are asked for; a 256
            // px image would be stored with a width of 0.
            found = found || (entry.id == id && entry.width == side);
        }
        EXPECT_TRUE(found) << side << " px: picked image " << id;
    }
}

// Each instance is named after the program's internal name, for example
// BuiltPrograms/ProgramResources.TheIconHasTheSizesWindowsShows/movra_install; Googletest accepts
// only letters, digits and underscores in such names, and these internal names qualify.
INSTANTIATE_TEST_SUITE_P(BuiltPrograms, ProgramResources, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             const std::wstring name = info.param.internal_name;
                             return std::string(name.begin(), name.end());
                         });

}  // namespace
}  // namespace movra
