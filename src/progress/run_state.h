#pragma once
// The run state: values that live from the start of the app to its end and are never saved.
#include <climits>
#include <cstdint>

namespace hg {

struct RunState {
    // Coins (`MainUI.TotalMoney`).
    static inline int32_t TotalMoney = 0;
    // Chosen truck and trailer (`MainUI.TruckShowing`, `MainUI.TrailerShowing`).
    static inline int32_t TruckShowing = 0;
    static inline int32_t TrailerShowing = 0;
    // Chosen level, 1 to 16 (`GManager.LevelToPlay`).
    static inline int32_t LevelToPlay = 1;
    // True until the first level screen is created (`GManager.FirstPlay`).
    static inline bool FirstPlay = true;

    // Every value back at its app-start value (a new start of the app).
    static void Reset() {
        TotalMoney = 0;
        TruckShowing = 0;
        TrailerShowing = 0;
        LevelToPlay = 1;
        FirstPlay = true;
    }
};

// Coin sums saturate at the 32-bit limits instead of overflowing.
inline int32_t AddCoins(int32_t balance, int64_t delta) {
    int64_t sum = static_cast<int64_t>(balance) + delta;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

}  // namespace hg
