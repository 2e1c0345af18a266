#pragma once

#include <string>
#include <vector>

namespace engine {
class UserDefaults;
}

// What a player has won, as the store keeps it: levels passed, the stops' keys, where the car
// stands, the coin total and the mini-games' best scores. Starting over for a new child clears
// these and nothing else; the picture counter stays, since it names the album's next file and
// counting from 0 again would write over pictures already saved.
class GameProgress {
public:
    struct Reset {
        std::vector<std::string> cleared;  // the keys that held a value, in table order
        bool saved = false;                // the store's file holds the cleared state
    };

    // Every key of progress, in the order of the key table.
    static const std::vector<const char*>& keys();
    // Removes every progress key from the store and flushes it.
    static Reset reset(engine::UserDefaults& store);
    // One line for whoever asked: what was cleared and what was kept.
    static std::string describe(const Reset& reset);
};
