#pragma once
// The splash window frmSplash and the about box frmAbout as tables.
#include "form/window_rows.h"

namespace form {

const FormTable& SplashFormRows();
const FormTable& AboutFormRows();

// Splash background, light green.
inline constexpr unsigned kSplashBackColor = 0xC0FFC0;

}  // namespace form
