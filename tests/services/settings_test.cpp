// Stored settings: values survive a save and a reload byte for byte, a bad file is never read as
// good data, and a failing disk keeps the values in memory.
#include "platform/services/settings.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/log.hpp"
#include "tests/services/temp_folder.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using std::string_literals::operator""s;

// Binary mode returns the bytes exactly as stored. A file that cannot be opened reads as an empty
// string, so callers take the name from a folder listing first.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file, and the stream closes on return, so the bytes can be read back by the
// time a Settings object is built on the path.
void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `folder` that start with `prefix`.
std::set<std::string> names_with(const fs::path& folder, std::string_view prefix) {
    std::set<std::string> out;
    // Looks at this one folder without going deeper, and throws if the folder is missing. An empty
    // prefix matches each name, which is how the tests assert that nothing else was left in a
    // folder.
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.insert(e.path().filename());
    return out;
}

// Every byte value once, so escaping is tried on all of them.
std::string every_byte() {
    std::string s;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. The string starts with a NUL byte, so its length has to be carried along, not measured.
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(Settings, AwkwardKeysAndValuesSurviveSaveAndReload) {
    TempFolder dir;
    const fs::path file = dir.path() / "settings.txt";
    // The s suffix keeps the bytes after an embedded NUL; a plain literal would be cut there when
    // converted to a string. The keys are all distinct, which the count of stored values further
    // down relies on.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"InterstitialLink", "https://example.invalid/a b?c=\"d\"&e=\\f"},
        {"", "the empty key"},
        {"empty value", ""},
        {"nul\0inside"s, "nul\0\0value\0"s},
        {"line\nbreak\r\n", "two\nlines\n"},
        {"quote\"back\\slash", "\\x41 is not an escape here, nor is \\\" or \\\\"},
        {every_byte(), every_byte()},
        {"utf-8 \xc3\xa9\xe2\x9c\x93", "\xff\xfe\x80 not utf-8"},
        {"long", std::string(100000, '\n') + "end"},
    };
    const std::vector<std::pair<std::string, int>> ints = {{"Rated", 1},     {"Accepted", 0},
                                                           {"min", INT_MIN}, {"max", INT_MAX},
                                                           {"-1", -1},       {"button\0two"s, 7}};
    {
        // Declared before the settings, so it is destroyed after them and is still there while
        // their destructor saves.
        log::Capture capture;
        Settings s(file);
        for (auto& [k, v] : strings) s.set_string(k, v);
        for (auto& [k, v] : ints) s.set_int(k, v);
        ASSERT_TRUE(s.dirty());
        ASSERT_TRUE(s.flush());
        EXPECT_FALSE(s.dirty());
        // A change that no flush saw is still saved when the settings go away.
        s.set_int("unflushed", 42);
        // Counted while s is still alive: this covers the setters and the flush, not the save made
        // by the destructor.
        EXPECT_EQ(capture.lines().size(), 0u);
    }
    log::Capture capture;
    Settings again(file);
    EXPECT_EQ(capture.lines().size(), 0u);
    // Loading must not count as a change, or each start would rewrite the file.
    EXPECT_FALSE(again.dirty());
    for (auto& [k, v] : strings) {
        SCOPED_TRACE(testing::PrintToString(k));
        EXPECT_TRUE(again.has_key(k));
        // The fallback differs from each stored value, so a lost entry cannot pass for a read one;
        // 12345 does the same for the integers below.
        EXPECT_EQ(again.get_string(k, "fallback"), v);
    }
    for (auto& [k, v] : ints) EXPECT_EQ(again.get_int(k, 12345), v) << k;
    EXPECT_EQ(again.get_int("unflushed"), 42);
    // 9 strings, 6 integers and the one set after the flush make 16. An extra or merged key would
    // show here even though each lookup succeeds.
    EXPECT_EQ(again.values().size(), strings.size() + ints.size() + 1);
    // The empty prefix lists the whole folder: neither a temporary file nor a kept corrupt copy
    // may remain after a good save.
    EXPECT_EQ(names_with(dir.path(), ""), std::set<std::string>{"settings.txt"});
}

TEST(Settings, OneValuePerKeyWrongKindReadsFallbackAndDeletesPersist) {
    TempFolder dir;
    const fs::path file = dir.path() / "settings.txt";
    Settings s(file);
    EXPECT_FALSE(s.has_key("k"));
    EXPECT_EQ(s.get_int("k"), 0);
    EXPECT_EQ(s.get_int("k", -3), -3);
    EXPECT_EQ(s.get_string("k"), "");
    EXPECT_EQ(s.get_string("k", "none"), "none");

    s.set_int("k", 5);
    EXPECT_TRUE(s.has_key("k"));
    EXPECT_EQ(s.get_int("k", -1), 5);
    // An integer is not turned into text: reading it as a string gives the fallback, just as if
    // the key were absent.
    EXPECT_EQ(s.get_string("k", "fb"), "fb");
    // Setting the other kind replaces the integer under the same key. The text "5" is then not
    // read as the number 5, and the count stays at one.
    s.set_string("k", "5");
    EXPECT_EQ(s.get_string("k"), "5");
    EXPECT_EQ(s.get_int("k", -1), -1);
    EXPECT_EQ(s.values().size(), 1u);

    s.set_int("a", 1);
    s.set_int("b", 2);
    ASSERT_TRUE(s.flush());
    // Writing what is already held changes nothing, so there is nothing to save.
    s.set_int("a", 1);
    // The flush above cleared the dirty flag, so any change these two repeated writes caused would
    // set it again.
    s.set_string("k", "5");
    EXPECT_FALSE(s.dirty());

    s.delete_key("a");
    // Deleting an absent key is allowed and does nothing to the other entries.
    s.delete_key("never there");
    EXPECT_FALSE(s.has_key("a"));
    EXPECT_EQ(s.get_int("a", 9), 9);
    ASSERT_TRUE(s.flush());
    {
        // Reads the file while s is still alive, so the deletion must have reached the disk
        // through flush and not through the destructor.
        Settings reloaded(file);
        EXPECT_FALSE(reloaded.has_key("a"));
        EXPECT_EQ(reloaded.get_int("b"), 2);
        EXPECT_EQ(reloaded.get_string("k"), "5");
    }
    s.delete_all();
    EXPECT_FALSE(s.has_key("b"));
    // Emptying the store is a change like any other; without the dirty flag the old entries would
    // come back on the next load.
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.flush());
    Settings emptied(file);
    EXPECT_TRUE(emptied.values().empty());
}

TEST(Settings, MissingFileIsSilentAndTheFolderAppearsOnTheFirstSave) {
    TempFolder dir;
    const fs::path file = dir.path() / "deep" / "er" / "settings.txt";
    log::Capture capture;
    Settings s(file);
    EXPECT_TRUE(s.values().empty());
    EXPECT_TRUE(s.flush());  // nothing changed: nothing written
    // Neither loading nor a flush without changes may create folders. Both missing levels appear
    // with the first real save below.
    EXPECT_FALSE(fs::exists(dir.path() / "deep"));
    s.set_string("SplashLinks", "a;b");
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(capture.lines().size(), 0u);
    EXPECT_EQ(Settings(file).get_string("SplashLinks"), "a;b");
}

TEST(Settings, BadFileGivesDefaultsALogLineAndAKeptCopy) {
    TempFolder dir;
    const fs::path file = dir.path() / "settings.txt";
    Settings::Values good_values{{"Rated", 1}, {"BannerLink", "https://x.invalid/\"q\"\n"}};
    const std::string good = Settings::serialise(good_values);
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    auto flip = [&](std::size_t at) {
        std::string s = good;
        // Flipping the lowest bit guarantees a different byte. At index 2 the 'k' (0x6B) becomes
        // 'j' (0x6A), so the header starts with "cajesettings"; four bytes from the end the change
        // lands in the body and leaves the header intact.
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    std::string newer = good;
    // "cakesettings 1 " is 15 characters and its replacement is just as long. Count, size,
    // checksum and body stay correct, so the version is the sole reason for refusal.
    newer.replace(0, 15, "cakesettings 2 ");

    struct Row {
        const char* name;
        std::string bytes;
        const char* why;  // part of the log line
    };
    // The cuts are placed to reach different checks. Ten bytes leave "cakesettin" with no line
    // end, hence no header, while half the file still has its whole header, which then announces
    // more body than follows.
    const std::vector<Row> rows = {
        {"byte flipped in the body", flip(good.size() - 4), "checksum"},
        {"byte flipped in the header", flip(2), "not a settings file"},
        {"cut in half", good.substr(0, good.size() / 2), "truncated"},
        {"one byte short", good.substr(0, good.size() - 1), "truncated"},
        {"cut inside the header", good.substr(0, 10), "no header"},
        {"a byte appended", good + "x", "past the end"},
        {"random bytes", noise, ""},
        {"empty file", "", "empty"},
        {"newer format", newer, "version 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_file(file, row.bytes);
        // The rows share one folder, so kept copies pile up. Remembering the earlier names lets
        // the new one be found by difference, without relying on how the names are formed or
        // sorted.
        auto kept_before = names_with(dir.path(), "settings.corrupt-");
        log::Capture capture;
        Settings s(file);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(s.get_int("Rated", -1), -1);
        EXPECT_EQ(capture.count(LogLevel::Warn), 1);
        EXPECT_TRUE(capture.contains(file.string())) << capture.lines().at(0).text;
        EXPECT_TRUE(capture.contains(row.why)) << capture.lines().at(0).text;

        auto kept = names_with(dir.path(), "settings.corrupt-");
        ASSERT_EQ(kept.size(), kept_before.size() + 1);  // an older kept copy is never replaced
        std::string newest;
        for (auto& name : kept)
            if (!kept_before.count(name)) newest = name;
        // The kept copy must hold the damaged bytes unchanged, so that whatever was in them can
        // still be looked at.
        EXPECT_EQ(read_file(dir.path() / newest), row.bytes);
        EXPECT_TRUE(capture.contains(newest));
        // The bad file was moved aside, not copied. The path is free, and the save below starts a
        // new good file there.
        EXPECT_FALSE(fs::exists(file));

        s.set_int("after", 1);
        ASSERT_TRUE(s.flush());
        // Drops the warning about the bad file, so the next check sees just the lines of the
        // second load.
        capture.clear();
        Settings next(file);
        EXPECT_EQ(capture.lines().size(), 0u);
        EXPECT_EQ(next.get_int("after"), 1);
    }
    EXPECT_EQ(names_with(dir.path(), "settings.corrupt-").size(), rows.size());
}

// Every entry under `folder` by its path: kind and permissions, inode, size, and a link's text.
void add_tree(const fs::path& folder, const fs::path& root,
              std::map<std::string, std::string>& out) {
    for (auto& e : fs::directory_iterator(folder)) {
        // lstat describes a link itself instead of what it leads to, so a link to itself or to a
        // device can be recorded without following it.
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0) ADD_FAILURE() << "lstat " << e.path();
        // The inode number reveals an entry that was replaced by another of the same name, type
        // and size. File contents and times are not part of the record.
        std::string seen = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
                           std::to_string(st.st_size);
        if (S_ISLNK(st.st_mode)) seen += " -> " + fs::read_symlink(e.path()).string();
        out[e.path().lexically_relative(root).string()] = seen;
        // The mode comes from lstat, so a link to a folder does not count as a folder here and the
        // recursion cannot run in a circle.
        if (S_ISDIR(st.st_mode)) add_tree(e.path(), root, out);
    }
}

std::map<std::string, std::string> tree_of(const fs::path& folder) {
    std::map<std::string, std::string> out;
    add_tree(folder, folder, out);
    return out;
}

std::string all_lines(const log::Capture& capture) {
    std::string text;
    for (const auto& line : capture.lines()) text += line.text + "\n";
    return text;
}

// Where the settings file goes, the player may have put anything. Opening a named pipe that has
// no writer waits for one, forever (the suite's TIMEOUT ends this test then); moving or replacing
// any of these loses what is the player's.
TEST(Settings, WhatIsNotARegularFileIsLeftAloneAndNothingIsSaved) {
    int writer = -1;  // the writer end the second row holds open
    // The ASSERT macros need a function returning void, and a failure leaves just this lambda, not
    // the test that called it.
    auto pipe_at = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p; };
    auto link = [](const char* to) {
        // The target text is captured as a pointer, which works because the callers pass string
        // literals. The link may lead nowhere: creating it does not examine the target.
        return [to](const fs::path&, const fs::path& file) { fs::create_symlink(to, file); };
    };
    struct Row {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        const char* says;
    };
    const Row rows[] = {
        {"named pipe with no writer", [&](auto&, auto& file) { pipe_at(file); }, "is a named pipe"},
        {"named pipe a writer holds open",
         [&](auto&, auto& file) {
             pipe_at(file);
             // Opening a pipe for both reading and writing does not wait for a partner on Linux.
             // With this end held, a blocking open for reading would succeed, but a read would
             // then wait for data that never comes: a different way to hang than in the first row.
             writer = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(writer, 0);
         },
         "is a named pipe"},
        {"folder",
         [](auto&, auto& file) {
             fs::create_directory(file);
             // Content inside the folder means that both removing the folder and changing what is
             // in it would show in the tree comparison.
             write_file(file / "mine.txt", "the player's own");
         },
         "is a folder"},
        {"link to /dev/null", link("/dev/null"), "\"/dev/null\") is a character device"},
        {"link to /dev/zero", link("/dev/zero"), "\"/dev/zero\") is a character device"},
        {"link to a named pipe",
         [&](auto& dir, auto& file) {
             // The pipe lies beside the link, and the relative text "pipe" is resolved from the
             // link's own folder.
             pipe_at(dir / "pipe");
             fs::create_symlink("pipe", file);
         },
         "is a named pipe"},
        {"socket",
         [](auto&, auto& file) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address has a fixed-size path field, and the strict comparison leaves room for
             // the ending NUL; a longer temporary path would be cut and bind a different name.
             ASSERT_LT(file.string().size(), sizeof address.sun_path);
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", file.c_str());
             // Binding creates the socket's entry in the folder. Closing the descriptor leaves
             // that entry in place for the settings to find.
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "is a socket"},
        {"link to itself", link("settings.txt"), "could not be examined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const fs::path file = dir.path() / "settings.txt";
        row.make(dir.path(), file);
        // Taken after the row has made its entry, and compared once the settings are gone.
        const auto before = tree_of(dir.path());
        {
            log::Capture capture;
            Settings s(file);
            EXPECT_TRUE(s.values().empty());
            EXPECT_EQ(capture.count(LogLevel::Warn), 1) << all_lines(capture);
            EXPECT_TRUE(capture.contains(file.string())) << all_lines(capture);
            EXPECT_TRUE(capture.contains(row.says)) << all_lines(capture);
            EXPECT_TRUE(capture.contains("they are not saved")) << all_lines(capture);
            // The run goes on with what the player chooses; it is only not saved.
            s.set_int("music", 0);
            // Each flush reports failure, yet the line count below stays at the one warning from
            // loading: a save attempted every frame must not flood the log.
            for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(s.flush());
            EXPECT_EQ(s.get_int("music", 1), 0);
            EXPECT_EQ(capture.lines().size(), 1u) << all_lines(capture);
        }
        // The block above has ended, so this also covers what the destructor may do with the
        // unsaved value.
        EXPECT_EQ(tree_of(dir.path()), before);
        // Closed after the settings are gone, so the pipe had a writer throughout the row. The
        // exchange puts back -1, so later rows do not close the same descriptor number again.
        if (writer >= 0) ::close(std::exchange(writer, -1));
    }
}

// A link is the player's way of keeping the settings elsewhere: they are read and saved through
// it, a damaged file is kept aside where it lies, and the link stays a link.
TEST(Settings, ALinkIsFollowedAndStaysALink) {
    struct Row {
        const char* name;
        std::optional<std::string> bytes;  // what the link leads to; nothing: no file yet
        int rated;                         // read through the link (-1: defaults)
        const char* warns;                 // part of the one log line, if any
    };
    const Row rows[] = {
        {"to good settings", Settings::serialise({{"Rated", 1}}), 1, nullptr},
        {"to no file yet", std::nullopt, -1, nullptr},
        {"to a damaged file", "cakesettings junk\n", -1, "not a good settings file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const fs::path file = dir.path() / "settings.txt", target = dir.path() / "kept" / "my.txt";
        // Just the folder is made. In the row without bytes the link therefore dangles, and the
        // first save has to create the file it names.
        fs::create_directory(target.parent_path());
        if (row.bytes) write_file(target, *row.bytes);
        fs::create_symlink("kept/my.txt", file);
        {
            log::Capture capture;
            Settings s(file);
            EXPECT_EQ(s.get_int("Rated", -1), row.rated);
            EXPECT_EQ(capture.lines().size(), row.warns ? 1u : 0u) << all_lines(capture);
            if (row.warns) {
                EXPECT_TRUE(capture.contains(row.warns)) << all_lines(capture);
            }
            s.set_int("music", 1);
            EXPECT_TRUE(s.flush()) << all_lines(capture);
        }
        // Renaming a finished file onto the link's own name would turn the link into a regular
        // file; the save has to go to the resolved target.
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), "kept/my.txt");
        // Opens the target directly, without the link, to show where the new value was really
        // written.
        EXPECT_EQ(Settings(target).get_int("music"), 1);
        EXPECT_EQ(names_with(dir.path(), ""), (std::set<std::string>{"kept", "settings.txt"}));
        // The kept copy is named after the target ("my") and lies in its folder, not after the
        // link ("settings"). The listing above shows that nothing was added beside the link.
        EXPECT_EQ(names_with(target.parent_path(), "my.corrupt-").size(), row.warns ? 1u : 0u);
        EXPECT_EQ(names_with(target.parent_path(), "my.txt.tmp-").size(), 0u);
    }
}

// Reference CRC-32, bit by bit, to write files by hand.
std::uint32_t slow_crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    // The unsigned type keeps bytes above 127 from being sign-extended, which would disturb the
    // upper bits of the register.
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in just when a 1 is shifted out. A register of 2 becomes 1, and 1 becomes
        // 0xEDB88320.
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Size and checksum are computed from the body, while the count is the caller's, so a test can
// make it disagree. The body 'i "a" 1' with its newline and a count of 1 gives "cakesettings 1 1 8
// " and the checksum.
std::string with_header(std::string_view body, int count) {
    char crc[9];
    // Eight hexadecimal digits, padded with zeros, plus the ending NUL fill the nine bytes
    // exactly.
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(slow_crc32(body)));
    return "cakesettings 1 " + std::to_string(count) + " " + std::to_string(body.size()) + " " +
           crc + "\n" + std::string(body);
}

TEST(Settings, BodyFormatIsStrictEvenWithAGoodChecksum) {
    // The well-known CRC-32 check value for these nine digits, tested first because each file made
    // by hand below depends on this function.
    ASSERT_EQ(slow_crc32("123456789"), 0xCBF43926u);
    // The hand-made header is right: a well-formed body reads.
    auto fine = Settings::parse(with_header("i \"a\" -12\ns \"b\\\"\\x00\" \"x y\\\\\"\n", 2));
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(*fine, (Settings::Values{{"a", -12}, {"b\"\0"s, "x y\\"}}));
    // Writing gives back the same bytes that were read, so the strict form accepted by the parser
    // is also the form produced.
    EXPECT_EQ(Settings::serialise(*fine),
              with_header("i \"a\" -12\ns \"b\\\"\\x00\" \"x y\\\\\"\n", 2));

    struct Row {
        const char* name;
        std::string body;
        int count;
    };
    const std::string long_key(Settings::max_key_bytes + 1, 'k');
    // Each body gets a matching size and checksum, so the refusal has to come from the body or the
    // count. 2147483648, for example, is one more than the largest 32-bit int.
    const std::vector<Row> rows = {
        {"unknown escape", "s \"k\" \"\\q\"\n", 1},
        {"raw newline in a key", "s \"a\nb\" \"v\"\n", 1},
        {"raw non-ASCII byte", "s \"k\" \"\xc3\xa9\"\n", 1},
        {"upper-case hex escape", "s \"k\" \"\\xFF\"\n", 1},
        {"short hex escape", "s \"k\" \"\\x4\"\n", 1},
        {"unclosed quote", "s \"k\" \"v\n", 1},
        {"duplicate key", "i \"k\" 1\ni \"k\" 2\n", 2},
        {"more entries than counted", "i \"a\" 1\ni \"b\" 2\n", 1},
        {"fewer entries than counted", "i \"a\" 1\n", 2},
        {"integer overflow", "i \"k\" 2147483648\n", 1},
        {"leading zero", "i \"k\" 007\n", 1},
        {"negative zero", "i \"k\" -0\n", 1},
        {"plus sign", "i \"k\" +5\n", 1},
        {"no digits", "i \"k\" \n", 1},
        {"no final newline", "i \"k\" 1", 1},
        {"unknown kind", "f \"k\" 1.5\n", 1},
        {"two spaces", "i  \"k\" 1\n", 1},
        {"key over the limit", "i \"" + long_key + "\" 1\n", 1},
    };
    for (const Row& row : rows) {
        // A new string for each row, so a reason left by an earlier row cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(Settings::parse(with_header(row.body, row.count), &why)) << row.name;
        EXPECT_FALSE(why.empty()) << row.name;
    }
}

// The browser keeps the settings as one text in its storage: the text round-trips, and damaged
// text gives back every entry that still reads (a parent's progress is not lost to one broken
// value), while text of another kind or version gives nothing to salvage.
TEST(Settings, SalvageKeepsEveryEntryThatStillReads) {
    const Settings::Values values{{"Accepted", 1},
                                  {"Rated", 0},
                                  {"SplashLinks", "https://a.example/x y\n\"q\""s},
                                  {"odd\x01key", every_byte()}};
    const std::string text = Settings::serialise(values);
    EXPECT_EQ(Settings::parse(text), values);
    std::vector<std::string> dropped;
    EXPECT_EQ(Settings::salvage(text, &dropped), values);
    EXPECT_TRUE(dropped.empty());

    struct Row {
        const char* what;
        std::string text;
        Settings::Values kept;
        std::size_t dropped;
    };
    const std::string good =
        with_header("i \"Accepted\" 1\ni \"Level\" 7\ns \"Name\" \"Mia\"\n", 3);
    std::string edited = good;  // a value changed by hand: the checksum no longer matches
    edited.replace(edited.find("7"), 1, "9");
    // In the cut-off row the last four bytes go, leaving 's "Name" "M' with no closing quote: two
    // entries are kept and one is dropped. A bad checksum alone drops nothing, so the edited 9 is
    // taken as it reads.
    const Row rows[] = {
        {"a broken value in the middle",
         with_header("i \"Accepted\" 1\ni \"Level\" 7x\ns \"Name\" \"Mia\"\n", 3),
         {{"Accepted", 1}, {"Name", "Mia"}},
         1},
        {"a bad checksum", edited, {{"Accepted", 1}, {"Level", 9}, {"Name", "Mia"}}, 0},
        {"cut off inside the last entry",
         good.substr(0, good.size() - 4),
         {{"Accepted", 1}, {"Level", 7}},
         1},
        {"a key twice (the first is kept)",
         with_header("i \"Level\" 7\ni \"Level\" 8\ni \"Accepted\" 1\n", 3),
         {{"Accepted", 1}, {"Level", 7}},
         1},
        {"a line of something else",
         with_header("i \"Level\" 7\n<html>\ni \"A\" 1\n", 3),
         {{"A", 1}, {"Level", 7}},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The strict parser refuses each of these texts, which shows that the entries below come
        // from the more lenient reading.
        EXPECT_FALSE(Settings::parse(row.text));
        dropped.clear();
        const auto salvaged = Settings::salvage(row.text, &dropped);
        ASSERT_TRUE(salvaged);
        EXPECT_EQ(*salvaged, row.kept);
        EXPECT_EQ(dropped.size(), row.dropped);
        for (const std::string& why : dropped) EXPECT_TRUE(why.starts_with("entry ")) << why;
    }
    // These give no result at all, which differs from a result with no entries: a caller can tell
    // foreign text from settings that lost everything.
    for (const char* other :
         {"", "[object Object]", "{\"Accepted\":1}", "cakesettings 2 1 9 00000000\ni \"A\" 1\n"})
        EXPECT_FALSE(Settings::salvage(other)) << other;
}

TEST(Settings, WritesPastTheLimitsAreRefusedAndLoggedOnce) {
    TempFolder dir;
    log::Capture capture;
    Settings s(dir.path() / "settings.txt");
    const std::string long_key(Settings::max_key_bytes + 1, 'k');
    // Three refused writes with the same key give one error line, so a caller that repeats a bad
    // write does not fill the log.
    for (int i = 0; i < 3; ++i) s.set_int(long_key, i);
    EXPECT_FALSE(s.has_key(long_key));
    EXPECT_EQ(capture.count(LogLevel::Error), 1);

    s.set_string("big", std::string(Settings::max_value_bytes + 1, 'v'));
    EXPECT_FALSE(s.has_key("big"));
    s.set_string("big", std::string(Settings::max_value_bytes, '\x01'));  // at the limit: fine
    EXPECT_TRUE(s.has_key("big"));
    EXPECT_EQ(capture.count(LogLevel::Error), 2);

    // Replacing a value frees its bytes; only growth past the total is refused.
    for (int i = 1; i < 8; ++i) s.set_string("big" + std::to_string(i), std::string(1 << 20, 'b'));
    // The seventh large value is the one refused for the total. Shrinking "big" below makes room,
    // and the same write then succeeds.
    EXPECT_FALSE(s.has_key("big7"));
    EXPECT_EQ(capture.count(LogLevel::Error), 3);
    s.set_string("big", "small");
    s.set_string("big7", std::string(1 << 20, 'b'));
    EXPECT_TRUE(s.has_key("big7"));

    s.delete_all();
    // The store was emptied first because keys already held count towards the limit. These writes
    // fill it exactly, so the next new key is one too many.
    for (std::size_t i = 0; i < Settings::max_keys; ++i) s.set_int(std::to_string(i), 1);
    s.set_int("one too many", 1);
    EXPECT_FALSE(s.has_key("one too many"));
    s.set_int("0", 2);  // an existing key can still change
    EXPECT_EQ(s.get_int("0"), 2);
    ASSERT_TRUE(s.flush());
    // A store filled to the limit must load again in full: the limit on reading may not be tighter
    // than the one on writing.
    EXPECT_EQ(Settings(dir.path() / "settings.txt").values().size(), Settings::max_keys);
}

TEST(Settings, FailedSaveKeepsValuesLogsOnceAndRetries) {
    TempFolder dir;
    // A regular file where a folder is needed makes creating the folder fail for every user.
    // Removing write permission would not stop a test run as root.
    const fs::path blocker = dir.path() / "blocked";
    write_file(blocker, "a file where the folder should be");
    const fs::path file = blocker / "game" / "settings.txt";
    log::Capture capture;
    Settings s(file);
    s.set_int("Accepted", 1);
    // Every attempt fails and says so to the caller, but the error is logged once.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(s.flush());
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.contains(file.string()));
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.get_int("Accepted"), 1);

    fs::remove(blocker);
    // No setter is called after the obstacle is removed: the value still held as dirty is enough
    // for this flush to save it.
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(capture.contains("again"));
    EXPECT_EQ(Settings(file).get_int("Accepted"), 1);
    // The failed attempts may not leave temporary files behind once a save has worked.
    EXPECT_EQ(names_with(blocker / "game", ""), std::set<std::string>{"settings.txt"});
}

// Sets an environment variable for one scope (nullptr: unset).
class ScopedEnv {
public:
    // The name is kept as a pointer and used again in the destructor, so it has to outlive the
    // object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the text returned by getenv may change when the
        // variable is set.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set, which is different from set to an empty text; the
    // destructor unsets it in the first case and restores the text in the second.
    std::optional<std::string> old_;
};

TEST(Settings, DefaultPathFollowsTheXdgRule) {
    struct Row {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME is used as given. A relative, empty or unset one is passed over,
    // and the path is built from HOME with .local/share instead.
    for (auto [xdg, home, expected] : {
             Row{"/data/xdg", "/home/kid", "/data/xdg/cake/settings.txt"},
             Row{"relative/xdg", "/home/kid", "/home/kid/.local/share/cake/settings.txt"},
             Row{"", "/home/kid", "/home/kid/.local/share/cake/settings.txt"},
             Row{nullptr, "/home/kid", "/home/kid/.local/share/cake/settings.txt"},
         }) {
        ScopedEnv x("XDG_DATA_HOME", xdg), h("HOME", home);
        // The unset row holds a null pointer, which must not be streamed as text, hence the
        // replacement in the message.
        EXPECT_EQ(Settings::default_path("cake"), fs::path(expected)) << (xdg ? xdg : "(unset)");
    }
}

}  // namespace
}  // namespace engine
