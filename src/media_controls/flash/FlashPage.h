// The page that hosts the SWF player: one player filling the whole view, locked down.
#pragma once

#include <QByteArray>
#include <QString>

// BaseUrl is the loopback server's address of the player's files; BackgroundColor 0x00BBGGRR.
QByteArray FlashPageHtml(const QString& BaseUrl, int BackgroundColor);
