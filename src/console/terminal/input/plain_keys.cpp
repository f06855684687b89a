#include "console/terminal/input/plain_keys.hpp"

namespace obc {

KeyResult plainSelectorKey(KeyResult key) {
    if (key.size() != 1) {
        return key;
    }
    switch (key[0]) {
        case ' ':
        case '+':
        case 'n':
            return key::kDown;
        case kBackspace:
        case '-':
        case 'p':
            return key::kUp;
        default:
            return key;
    }
}

}  // namespace obc
