// Which media controls can be created on this machine. The first call of any of these runs
// the whole probe once, in the order Flash, RealMedia, video and music; modes that never
// ask never load libmpv.
#pragma once

bool FlashAvailable();
bool RealAvailable();
bool WmpAvailable();
