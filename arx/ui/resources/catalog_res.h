// The templates, menus and pictures of the catalogue dialogs, the about box and the splash.
#pragma once

#include <mfc/resources.h>

#include <span>

std::span<const vorn::mfc::res::Dialog> CatalogueDialogs();
std::span<const vorn::mfc::res::Bitmap> CatalogueBitmaps();
std::span<const vorn::mfc::res::Menu> CatalogueMenus();
