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
    {vk_f1, key::f1, key::ctrl_f1},         {vk_f1 + 1, key::f2, key::ctrl_f2},
    {vk_f1 + 2, key::f3, key::ctrl_f3},     {vk_f1 + 3, key::f4, key::ctrl_f4},
    {vk_f1 + 4, key::f5, key::ctrl_f5},     {vk_f1 + 5, key::f6, key::ctrl_f6},
    {vk_f1 + 6, key::f7, key::ctrl_f7},     {vk_f1 + 7, key::f8, key::ctrl_f8},
    {vk_f1 + 8, key::f9, key::ctrl_f9},     {vk_f10, key::f10, key::ctrl_f10},
    {vk_f11, key::f11, key::ctrl_f11},      {vk_f12, key::f12, key::ctrl_f12},
    {vk_insert, key::insert, key::ctrl_insert},
    {vk_delete, key::del, key::del},
    {vk_home, key::home, key::ctrl_home},   {vk_end, key::end, key::ctrl_end},
    {vk_prior, key::page_up, key::ctrl_page_up},
    {vk_next, key::page_down, key::ctrl_page_down},
    {vk_up, key::up, key::ctrl_up},         {vk_down, key::down, key::ctrl_down},
    {vk_left, key::left, key::ctrl_left},   {vk_right, key::right, key::ctrl_right},
};
// clang-format on
