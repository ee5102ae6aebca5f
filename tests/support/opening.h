#pragma once
// A fresh game opens on its opening conversation, and the day's sign-in follows it. Tests that
// look past both read the conversation through and close the sign-in unclaimed.

#include "meta/ui_manager.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tw::test {

/// Whether the sign-in dialog is open (it holds the avatar under its root's name).
inline bool SignInOpen() {
  const tidewater::UiManager* ui = tidewater::UiManager::Instance();
  const tidewater::Player* player = tidewater::Player::Instance();
  return ui && ui->SignInDialog() && player && player->LockHolders().count(ui->SignInDialog()->Name()) > 0;
}

/// Closes the sign-in unclaimed if it is open.
inline void CloseSignIn() {
  if (SignInOpen()) tidewater::UiManager::Instance()->HideSignInDialog();
}

/// Reads every open and waiting conversation through, then closes the sign-in they lead to.
inline void ReadOpeningAndCloseSignIn() {
  if (tidewater::GuideManager* guide = tidewater::GuideManager::Instance()) guide->FinishAll();
  CloseSignIn();
}

}  // namespace tw::test
