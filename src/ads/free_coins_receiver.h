#pragma once
// Where the advertising controller hands the outcome of the free-coins offer (the menu controller).
namespace hg {

class FreeCoinsReceiver {
  public:
    virtual ~FreeCoinsReceiver() = default;
    // Starts the routine that pays the coins and shows the result.
    virtual void OnFreeCoinsResult(bool isadwatched) = 0;
};

}  // namespace hg
