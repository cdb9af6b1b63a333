// SPDX-License-Identifier: MIT
// Screenshots as files: the same PNG as the machine's encoder makes (indexed
// in the graphics modes, RGB in text mode), its image data compressed with
// zlib at the default level. The window's key and the headless script's
// `shot` both write them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/picture.h"

namespace host {

// A zlib stream of the bytes at zlib's default level; empty on failure.
std::vector<uint8_t> zlib_deflate(const std::vector<uint8_t>& raw);

// False when the file cannot be written.
bool write_shot(const std::string& path, const pc::video::Picture& picture);

}  // namespace host
