#pragma once
// printf-style texts with one value, for settings keys, picture names and shown texts.
#include <cstddef>
#include <string>

// fmt with one int ("Manager%dPrize", "TP_Thumb_%d.png").
std::string format(const char* fmt, int i);
// fmt with one text ("%s Manager").
std::string format(const char* fmt, const std::string& s);
// fmt with two texts ("Upgrade The %s Floor For %s Times").
std::string format(const char* fmt, const std::string& a, const std::string& b);
// fmt with three texts ("%s %s %s").
std::string format(const char* fmt, const std::string& a, const std::string& b, const std::string& c);
// fmt with a text then a number ("%s Floor Earnings X%d"), and the other way round.
std::string format(const char* fmt, const std::string& s, int i);
std::string format(const char* fmt, int i, const std::string& s);

// "%.2d:%.2d:%.2d", a countdown's clock; parts of 0 to 99 are written without printf.
void clockText(int h, int m, int s, char (&text)[48]);
// printf's "%.<decimals>f" of x (decimals 0 to 3): the same text, bit for bit, made without printf
// for the amounts a counter shows (below 1e15 in size) and by printf otherwise.
std::string fixedText(double x, int decimals);
// The same text written into a buffer (not terminated); returns its length.
constexpr size_t kFixedTextRoom = 512;  // "%.3f" of the largest double has 313 characters
size_t fixedText(double x, int decimals, char (&text)[kFixedTextRoom]);
