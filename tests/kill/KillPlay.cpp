// The kill test: the game plays levels 1 to 7 headless with the autopilot and is killed
// (SIGKILL, no chance to save) at random moments, again and again on one data folder.
// After every kill the saves must open cleanly, pass PRAGMA integrity_check, and
// progress must never have gone backwards: LevelLock and CarLock only grow, and a car
// look the garage has stored is never lost nor back at a value it had moved on from.
//
//   kill_play GAME_BINARY KILLS [SEED, 0 for a fresh one] [MAX_MS]
//
// Prints its seed first, so a failing run can be played again exactly.
#include "platform/services/Log.h"
#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The keys of a car's looks, for cars 1 to 5: CarColor1 ... StickerColor5.
std::vector<std::string> LookKeys() {
    std::vector<std::string> keys;
    for (const char* look : {"CarColor", "Tyre", "TyreColor", "CurrentSticker", "StickerColor"})
        for (int car = 1; car <= 5; ++car) keys.push_back(look + std::to_string(car));
    return keys;
}

struct Saved {
    bool integrityOk = false;
    std::string integrity;
    std::map<std::string, int> ints;  // only keys present
};

// Reads the file as the killed game left it, with SQLite alone (as an outside tool would).
Saved ReadSaves(const fs::path& database) {
    Saved saved;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        saved.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return saved;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        saved.integrity = text ? text : "";
        saved.integrityOk = saved.integrity == "ok";
    }
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT key, int_value FROM prefs WHERE kind = 0", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            saved.ints[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return saved;
}

int Get(const Saved& saved, const std::string& key) {
    const auto it = saved.ints.find(key);
    return it == saved.ints.end() ? 0 : it->second;
}

// 2024-03-01 plus `hours`, as --clock takes it.
std::string ClockAfter(int hours) {
    std::tm start{};
    start.tm_year = 124;
    start.tm_mon = 2;
    start.tm_mday = 1;
    start.tm_hour = 12;
    const std::time_t t = timegm(&start) + static_cast<std::time_t>(hours) * 3600;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME_BINARY KILLS [SEED] [MAX_MS]\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const int kills = std::atoi(argv[2]);
    // A seed of 0 (or none) picks a fresh one.
    unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 0;
    if (seed == 0) seed = std::random_device{}() | 1u;
    const int maxMs = argc > 4 ? std::atoi(argv[4]) : 4000;
    std::printf("kill test: %d kills, seed %u, kills within %d ms of the start\n", kills, seed, maxMs);
    std::fflush(stdout);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(200, maxMs);

    std::string pattern = (fs::temp_directory_path() / "brevlo-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path dir = pattern;
    const fs::path script = dir / "round.scn";
    platform::Log::SetQuiet(true);

    Saved before;
    std::map<std::string, std::vector<int>> looks;
    int failures = 0;
    int won = 0;
    for (int round = 0; round < kills; ++round) {
        // Even rounds go on with the furthest unlocked level, as a player would; odd ones
        // replay any of levels 1 to 7; every third starts from the splash and goes through
        // the menus and the garage as the demo does.
        const int lock = std::max(1, Get(before, "LevelLock"));
        const int level = round % 2 == 0 ? std::min(lock, 7) : static_cast<int>(rng() % 7) + 1;
        const bool fromBoot = round % 3 == 2;
        {
            std::ofstream out(script);
            out << "set-key CurrentLevel " << level << "\nwait 3600\n";
        }
        const std::string clock = ClockAfter(round * 25);
        std::vector<std::string> args = {game, "--headless", "--demo", "--data-dir", dir.string(), "--clock", clock,
                                         "--script", script.string()};
        if (!fromBoot) {
            args.push_back("--scene");
            args.push_back("TovoGamePlay");
        }
        const pid_t pid = fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::vector<char*> argvChild;
            for (std::string& a : args) argvChild.push_back(a.data());
            argvChild.push_back(nullptr);
            execv(argvChild[0], argvChild.data());
            _exit(127);
        }
        const int delay = delayMs(rng);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::printf("round %d: the game ended by itself before the kill (status %d); see %s/brevlo.log\n", round,
                        status, dir.c_str());
            ++failures;
            break;
        }

        const Saved after = ReadSaves(dir / "progress.db");
        std::string problem;
        if (fs::exists(dir / "progress.db") && !after.integrityOk) problem += " integrity_check says: " + after.integrity + ";";
        for (const char* key : {"LevelLock", "CarLock"})
            if (Get(after, key) < Get(before, key))
                problem += std::string(" ") + key + " went back from " + std::to_string(Get(before, key)) + " to " +
                           std::to_string(Get(after, key)) + ";";
        for (const std::string& key : LookKeys()) {
            std::vector<int>& seen = looks[key];  // the values it has held, in order
            const bool present = after.ints.count(key) != 0;
            if (!present) {
                if (!seen.empty()) problem += " " + key + " was lost;";
                continue;
            }
            const int value = Get(after, key);
            if (!seen.empty() && value != seen.back()) {
                if (std::find(seen.begin(), seen.end(), value) != seen.end())
                    problem += " " + key + " went back to " + std::to_string(value) + ";";
            }
            if (seen.empty() || value != seen.back()) seen.push_back(value);
        }
        {
            platform::SqliteStore::OpenResult opened = platform::SqliteStore::Open(dir);
            if (opened.status != platform::SqliteStore::OpenStatus::Opened || !opened.message.empty())
                problem += " the store did not open cleanly: " + opened.message + ";";
        }
        won += Get(after, "LevelLock") > Get(before, "LevelLock");
        std::printf("round %3d: level %d%s, killed after %5d ms: LevelLock %d, CarLock %d%s%s\n", round, level,
                    fromBoot ? " from the splash" : "", delay, Get(after, "LevelLock"), Get(after, "CarLock"),
                    problem.empty() ? "" : "  FAILED:", problem.c_str());
        std::fflush(stdout);
        if (!problem.empty()) ++failures;
        before = after;
    }
    std::printf("kill test: %d kills, %d failed, %d unlocks won on the way, %zu look keys watched; seed %u\n", kills,
                failures, won, looks.size() - static_cast<size_t>(std::count_if(looks.begin(), looks.end(), [](const auto& l) {
                                                           return l.second.empty();
                                                       })),
                seed);
    if (failures == 0) fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
