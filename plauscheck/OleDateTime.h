// The date-time value the checker formats and reads dates and times with, as
// the framework's OLE date type does: dates from 1 January 100 to 31 December
// 9999, the zero day 30 December 1899, and texts in a locale's short date and
// time formats.
#pragma once

#include <afx.h>

#include <wintypes.h>

class YOleDateTime {
 public:
  enum Flags : DWORD { kDateAndTime = 0, kTimeOnly = 1, kDateOnly = 2 };

  YOleDateTime() = default;
  // False (and invalid) when the fields name no point of the range.
  bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
  bool IsValid() const { return m_valid; }

  // The text of the value in the locale: the short date, a blank and the time;
  // the date alone at midnight, the time alone on the zero day. Flags pick one
  // part. An invalid value gives "Invalid DateTime".
  CString Format(DWORD flags, LCID lcid) const;
  // Reads a date, a time or both; kTimeOnly drops the date, kDateOnly the
  // time. False (and invalid) when the text names no point of the range.
  bool ParseDateTime(const char* text, DWORD flags, LCID lcid);

  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }
  int GetDay() const { return m_day; }
  int GetHour() const { return m_hour; }
  int GetMinute() const { return m_minute; }
  int GetSecond() const { return m_second; }
  SYSTEMTIME AsSystemTime() const;

  // The short date of a locale for any date of the range (the national
  // language formatter takes years from 1601 only).
  static CString ShortDate(LCID lcid, int year, int month, int day);

 private:
  bool m_valid = false;
  int m_year = 1899, m_month = 12, m_day = 30;
  int m_hour = 0, m_minute = 0, m_second = 0;
};
