// Shared by the console's keyboard tests and the backends' key-map tests:
// the codes the console queues after 0 for each special key, written here
// apart from the console's own table so that the tests check it.
#pragma once

#include "console/keyboard.h"
#include "platform/display.h"

// One special key and its codes.
struct special_key_codes {
  int key;    // virtual key
  int plain;  // the code without Ctrl (Shift+Insert aside: key::shift_insert)
  int ctrl;   // the code with Ctrl, Shift or not
};

// clang-format off
inline constexpr special_key_codes special_key_rows[] = {
    {platform::vk_f1, console::key::f1, console::key::ctrl_f1},         {platform::vk_f1 + 1, console::key::f2, console::key::ctrl_f2},
    {platform::vk_f1 + 2, console::key::f3, console::key::ctrl_f3},     {platform::vk_f1 + 3, console::key::f4, console::key::ctrl_f4},
    {platform::vk_f1 + 4, console::key::f5, console::key::ctrl_f5},     {platform::vk_f1 + 5, console::key::f6, console::key::ctrl_f6},
    {platform::vk_f1 + 6, console::key::f7, console::key::ctrl_f7},     {platform::vk_f1 + 7, console::key::f8, console::key::ctrl_f8},
    {platform::vk_f1 + 8, console::key::f9, console::key::ctrl_f9},     {platform::vk_f10, console::key::f10, console::key::ctrl_f10},
    {platform::vk_f11, console::key::f11, console::key::ctrl_f11},      {platform::vk_f12, console::key::f12, console::key::ctrl_f12},
    {platform::vk_insert, console::key::insert, console::key::ctrl_insert},
    {platform::vk_delete, console::key::del, console::key::del},
    {platform::vk_home, console::key::home, console::key::ctrl_home},   {platform::vk_end, console::key::end, console::key::ctrl_end},
    {platform::vk_prior, console::key::page_up, console::key::ctrl_page_up},
    {platform::vk_next, console::key::page_down, console::key::ctrl_page_down},
    {platform::vk_up, console::key::up, console::key::ctrl_up},         {platform::vk_down, console::key::down, console::key::ctrl_down},
    {platform::vk_left, console::key::left, console::key::ctrl_left},   {platform::vk_right, console::key::right, console::key::ctrl_right},
};
// clang-format on
