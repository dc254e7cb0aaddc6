/*
 * An in-memory file system for tests. Folders and files are kept in a set and a map keyed by
 * normalised paths: forward slashes become backslashes, repeated and trailing backslashes are
 * dropped, and ASCII letters are upper-cased, so lookups ignore case. Each stored file gets a
 * numeric index that serves as its identity. A test-set fault callback can fail an operation with
 * a chosen status code, and partial_write lets failed writes and copies leave a prefix behind.
 * Only C: exists at the start; other roots come from add_drive.
 */
#include "platform/fake/memory_files.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/utf8.h"

namespace movra {
namespace {

char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::u16string parent_of(const std::u16string& normal) {
    // Returns everything before the last backslash. C:\A gives C:, and C: gives the empty string.
    const std::size_t cut = normal.rfind(u'\\');
    return cut == std::u16string::npos ? std::u16string() : normal.substr(0, cut);
}

// '*' any run, '?' one character; both sides already upper case.
bool wildcard_match(std::u16string_view pattern, std::u16string_view name) {
    // This is a greedy match with one backtrack point: star remembers the last '*', and resume is
    // the name position that star is currently taken to cover.
    std::size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            // On a mismatch after a '*', the star swallows one more character and the rest of the
            // pattern is retried. For *.DAT against A.DAT, '.' fails at A, the star takes A, and
            // .DAT then matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so A* matches A.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

[[noreturn]] void fail(const char* what, std::u16string_view path, std::uint32_t code) {
    throw IoError(std::string(what) + ": " + to_utf8(path) + " (code " + std::to_string(code) + ")", code);
}

}  // namespace

std::u16string normalise_path(std::u16string_view path) {
    std::u16string out;
    for (char16_t c : path) {
        if (c == u'/')
            c = u'\\';
        if (c == u'\\' && !out.empty() && out.back() == u'\\')
            continue;
        out += upper(c);
    }
    while (!out.empty() && out.back() == u'\\')
        out.pop_back();
    return out;
}

MemoryFileSystem::MemoryFileSystem() {
    folders_.insert(u"C:");
}

std::uint32_t MemoryFileSystem::injected(FileOp op, std::u16string_view path) const {
    // 0 means no fault. The callback receives the path as the caller passed it, not normalised.
    return fault ? fault(op, path) : 0;
}

bool MemoryFileSystem::folder_exists(std::u16string_view path) const {
    return folders_.count(normalise_path(path)) != 0;
}

bool MemoryFileSystem::file_exists(std::u16string_view path) const {
    return files_.count(normalise_path(path)) != 0;
}

void MemoryFileSystem::create_folder(std::u16string_view path) {
    const std::u16string normal = normalise_path(path);
    std::uint32_t code = injected(FileOp::create_folder, path);
    // The injected fault is consulted first, so it overrides the real checks. A file with the same
    // name also blocks the folder.
    if (code == 0 && (folders_.count(normal) || files_.count(normal)))
        code = status::already_exists;
    // Only one level is created: the parent must already exist.
    if (code == 0 && !folders_.count(parent_of(normal)))
        code = status::path_not_found;
    if (code != 0)
        fail("Map kan niet worden aangemaakt", path, code);
    folders_.insert(normal);
}

void MemoryFileSystem::store(const std::u16string& normal, std::string bytes) {
    // A rewritten file keeps its index and a new name gets the next one, so same_file treats an
    // overwritten file as the same file.
    if (!file_indexes_.count(normal))
        file_indexes_[normal] = next_file_index_++;
    files_[normal] = std::move(bytes);
}

std::uint32_t MemoryFileSystem::delete_file(std::u16string_view path) {
    if (const std::uint32_t code = injected(FileOp::delete_file, path))
        return code;
    const std::u16string normal = normalise_path(path);
    // The index goes with the file, so a file re-created under the same name gets a fresh
    // identity.
    file_indexes_.erase(normal);
    return files_.erase(normal) ? 0 : status::file_not_found;
}

std::uint32_t MemoryFileSystem::copy_file(std::u16string_view from, std::u16string_view to) {
    const auto source = files_.find(normalise_path(from));
    if (source == files_.end())
        return status::file_not_found;
    const std::u16string target = normalise_path(to);
    // The real checks come before the fault here, unlike create_folder. An existing target is
    // never overwritten.
    if (files_.count(target) || folders_.count(target))
        return status::file_exists;
    if (!folders_.count(parent_of(target)))
        return status::path_not_found;
    if (const std::uint32_t code = injected(FileOp::copy_file, to)) {
        // Like a disk that fills up part-way: the start of the copy is there.
        if (partial_write > 0)
            store(target, source->second.substr(0, std::min(partial_write, source->second.size())));
        return code;
    }
    store(target, source->second);
    return 0;
}

std::size_t MemoryFileSystem::count_matching_files(std::u16string_view pattern) const {
    std::vector<std::u16string> names;
    list_matching_files(pattern, names);
    return names.size();
}

std::uint32_t MemoryFileSystem::list_matching_files(std::u16string_view pattern,
                                                    std::vector<std::u16string>& names) const {
    const std::u16string normal = normalise_path(pattern);
    const std::u16string folder = parent_of(normal);
    // For example, C:\zorvex\*.DAT splits into folder C:\ZORVEX and pattern *.DAT. Only files
    // directly in that folder are tested, and a missing folder yields no names, still with 0.
    const std::u16string name_pattern = normal.substr(folder.size() + 1);
    for (const auto& [path, bytes] : files_)
        if (parent_of(path) == folder && wildcard_match(name_pattern, path.substr(folder.size() + 1)))
            names.push_back(path.substr(folder.size() + 1));
    return 0;
}

std::uint32_t MemoryFileSystem::delete_empty_folder(std::u16string_view path) {
    if (const std::uint32_t code = injected(FileOp::delete_folder, path))
        return code;
    const std::u16string normal = normalise_path(path);
    if (!folders_.count(normal))
        return folders_.count(parent_of(normal)) ? status::file_not_found : status::path_not_found;
    if (!items_in(normal).empty())
        return status::dir_not_empty;
    folders_.erase(normal);
    return 0;
}

std::uint32_t MemoryFileSystem::delete_at_restart(std::u16string_view path) {
    if (const std::uint32_t code = injected(FileOp::delete_at_restart, path))
        return code;
    const std::u16string normal = normalise_path(path);
    if (!files_.count(normal) && !folders_.count(normal))
        return status::file_not_found;
    // The request is only recorded; nothing is removed, and a test reads scheduled_at_restart.
    scheduled_at_restart.push_back(normal);
    return 0;
}

std::vector<std::u16string> MemoryFileSystem::list_folders(std::u16string_view folder) const {
    const std::u16string normal = normalise_path(folder);
    std::uint32_t code = injected(FileOp::list_folders, folder);
    if (code == 0 && !folders_.count(normal))
        code = files_.count(normal) ? status::directory_name_invalid : status::path_not_found;
    if (code != 0)
        fail("Map kan niet worden gelezen", folder, code);
    std::vector<std::u16string> names;
    // Only direct subfolders are listed, by name relative to the folder.
    for (const std::u16string& path : folders_)
        if (parent_of(path) == normal)
            names.push_back(path.substr(normal.size() + 1));
    return names;
}

std::vector<Drive> MemoryFileSystem::drives() const {
    if (const std::uint32_t code = injected(FileOp::drives, u""))
        fail("Stations kunnen niet worden bepaald", u"", code);
    return drives_;
}

std::uint32_t MemoryFileSystem::full_path(std::u16string_view path, std::u16string& full) const {
    std::u16string text(path);
    std::replace(text.begin(), text.end(), u'/', u'\\');
    if (text.empty())
        return status::invalid_name;
    // The fake's current folder is C:\, so a relative path and a path from the root both start there.
    std::u16string root = u"C:";
    std::size_t at = 0;
    // A drive letter sets the root. A \\server\share prefix becomes the root up to the end of the
    // share, so \\srv\share\x has root \\srv\share.
    if (text.size() >= 2 && text[1] == u':') {
        root = text.substr(0, 2);
        at = 2;
    } else if (text.starts_with(u"\\\\")) {
        const std::size_t server_end = text.find(u'\\', 2);
        const std::size_t share_end =
            server_end == std::u16string::npos ? server_end : text.find(u'\\', server_end + 1);
        at = share_end == std::u16string::npos ? text.size() : share_end;
        root = text.substr(0, at);
    }
    std::vector<std::u16string> levels;
    // Splits on backslashes. Empty and '.' levels are dropped, and '..' removes the last level but
    // never climbs above the root. C:\a\..\b\. becomes C:\b, and x\y becomes C:\x\y.
    for (std::size_t start = at; start <= text.size();) {
        const std::size_t end = std::min(text.find(u'\\', start), text.size());
        const std::u16string level = text.substr(start, end - start);
        if (level == u"..") {
            if (!levels.empty())
                levels.pop_back();
        } else if (!level.empty() && level != u".") {
            levels.push_back(level);
        }
        start = end + 1;
    }
    full = root;
    for (const std::u16string& level : levels)
        full += u"\\" + level;
    // A bare root or an input ending in a backslash keeps a trailing backslash; D: gives D:\.
    if (levels.empty() || text.back() == u'\\')
        full += u'\\';
    return 0;
}

std::string MemoryFileSystem::read_file(std::u16string_view path) const {
    // An injected code wins even when the file exists.
    std::uint32_t code = injected(FileOp::read_file, path);
    const auto it = files_.find(normalise_path(path));
    if (code == 0 && it == files_.end())
        code = status::file_not_found;
    if (code != 0)
        fail("Bestand kan niet worden gelezen", path, code);
    return it->second;
}

void MemoryFileSystem::write_file(std::u16string_view path, std::string_view bytes) {
    const std::u16string normal = normalise_path(path);
    // The parent must exist and the name must not be a folder; both checks run before any fault is
    // consulted.
    if (!folders_.count(parent_of(normal)))
        fail("Bestand kan niet worden aangemaakt", path, status::path_not_found);
    if (folders_.count(normal))
        fail("Bestand kan niet worden aangemaakt", path, status::access_denied);
    const std::uint32_t code = injected(FileOp::write_file, path);
    // With a fault the file is still stored, cut to partial_write bytes, so a 0 leaves an empty
    // file in place before the error is thrown.
    store(normal, std::string(code ? bytes.substr(0, std::min(partial_write, bytes.size())) : bytes));
    if (code != 0)
        fail("Bestand kan niet worden geschreven", path, code);
}

void MemoryFileSystem::replace_file(std::u16string_view from, std::u16string_view to) {
    std::uint32_t code = injected(FileOp::replace_file, to);
    const auto source = files_.find(normalise_path(from));
    if (code == 0 && source == files_.end())
        code = status::file_not_found;
    if (code == 0 && folders_.count(normalise_path(to)))
        code = status::access_denied;
    if (code != 0)
        fail("Bestand kan niet worden vervangen", to, code);
    const std::u16string from_normal = source->first;
    const std::u16string to_normal = normalise_path(to);
    // Replacing a file with itself changes nothing.
    if (from_normal == to_normal)
        return;
    std::string bytes = std::move(source->second);
    files_.erase(source);
    files_[to_normal] = std::move(bytes);
    // The target takes the source's index, so afterwards its identity is the temporary's, not that
    // of the file it replaced.
    file_indexes_[to_normal] = file_indexes_.at(from_normal);
    file_indexes_.erase(from_normal);
}

std::uint32_t MemoryFileSystem::identify_file(std::u16string_view path, FileIdentity& identity) const {
    if (const std::uint32_t code = injected(FileOp::identify_file, path))
        return code;
    const std::u16string normal = normalise_path(path);
    const auto index = file_indexes_.find(normal);
    if (index == file_indexes_.end())
        return folders_.count(parent_of(normal)) ? status::file_not_found : status::path_not_found;
    // One volume per drive letter.
    identity.volume_serial = normal.empty() ? 0 : normal.front();
    identity.file_index = index->second;
    return 0;
}

void MemoryFileSystem::add_folder(std::u16string_view path) {
    // Adds the folder and every ancestor above it, stopping short of the drive root. C:\A\B adds
    // C:\A\B and C:\A.
    for (std::u16string folder = normalise_path(path); folder.size() > 2; folder = parent_of(folder))
        folders_.insert(folder);
}

void MemoryFileSystem::add_file(std::u16string_view path, std::string_view bytes) {
    const std::u16string normal = normalise_path(path);
    // The file's folders are created too, so a test need not add them first.
    add_folder(parent_of(normal));
    store(normal, std::string(bytes));
}

void MemoryFileSystem::add_drive(std::u16string_view root, bool fixed) {
    const std::u16string folder = normalise_path(root);
    folders_.insert(folder);
    // Drive roots are listed with a trailing backslash, so D: appears as D:\.
    drives_.push_back({folder + u"\\", fixed});
}

std::string MemoryFileSystem::contents(std::u16string_view path) const {
    const auto it = files_.find(normalise_path(path));
    // A missing file reads as empty instead of failing, unlike read_file.
    return it == files_.end() ? std::string() : it->second;
}

std::map<std::u16string, std::string> MemoryFileSystem::snapshot() const {
    return files_;
}

std::vector<FolderItem> MemoryFileSystem::items_in(std::u16string_view folder) const {
    const std::u16string normal = normalise_path(folder);
    std::vector<FolderItem> items;
    // Folders are listed before files, each group in path order, and only direct children are
    // included.
    for (const std::u16string& path : folders_)
        if (parent_of(path) == normal)
            items.push_back({path.substr(normal.size() + 1), true, false});
    for (const auto& [path, bytes] : files_)
        if (parent_of(path) == normal)
            items.push_back({path.substr(normal.size() + 1), false, false});
    return items;
}

}  // namespace movra
