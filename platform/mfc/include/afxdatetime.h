// COleDateTime and COleDateTimeSpan: automation dates (a double counting days
// from 30 December 1899; the fraction is the time of day) with a status.
#pragma once

#include "afx.h"

#include <oaidl.h>

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#endif
#define AFX_OLE_DATETIME_ERROR (-1)
#define AFX_OLE_DATETIME_HALFSECOND (1.0 / (2.0 * (60.0 * 60.0 * 24.0)))

class COleDateTimeSpan;

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  // Now, local time of the platform clock.
  static COleDateTime PASCAL GetCurrentTime();

  COleDateTime() : m_dt(0), m_status(valid) {}
  COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) {}
  COleDateTime(const VARIANT& varSrc);
  COleDateTime(const SYSTEMTIME& st);
  COleDateTime(const FILETIME& ft);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }

  DATE m_dt;
  DateTimeStatus m_status;

  void SetStatus(DateTimeStatus status) { m_status = status; }
  DateTimeStatus GetStatus() const { return m_status; }
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;

  // Each gives AFX_OLE_DATETIME_ERROR when the value is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  int GetDayOfYear() const;  // 1 = 1 January

  const COleDateTime& operator=(DATE dtSrc) {
    m_dt = dtSrc;
    m_status = valid;
    return *this;
  }
  const COleDateTime& operator=(const SYSTEMTIME& st) { return *this = COleDateTime(st); }

  BOOL operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
  BOOL operator!=(const COleDateTime& o) const { return !(*this == o); }
  // Ordered by the moment they stand for (dates before 1899 count backwards).
  BOOL operator<(const COleDateTime& o) const;
  BOOL operator>(const COleDateTime& o) const { return o < *this; }
  BOOL operator<=(const COleDateTime& o) const { return !(o < *this); }
  BOOL operator>=(const COleDateTime& o) const { return !(*this < o); }

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  const COleDateTime& operator+=(const COleDateTimeSpan& span);
  const COleDateTime& operator-=(const COleDateTimeSpan& span);
  COleDateTimeSpan operator-(const COleDateTime& date) const;

  operator DATE() const { return m_dt; }

  // 0 on success; out of range (years 100 to 9999) leaves the value invalid.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // Lenient: numeric dates in the locale's order (other orders when that
  // gives no date), ".", "/" or "-" between the parts, h:m[:s] times with an
  // optional AM/PM, month names of the locale. FALSE and an invalid value when
  // the text is no date; a null text throws COleException.
  BOOL ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // The locale's short date and time; flags 0 leave out the time at midnight
  // and the date on day 0. An invalid value gives the framework's text for it.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // strftime-style picture (%d %m %Y %y %H %M %S %I %p %a %A %b %B %j %w %c %x %X %%).
  CString Format(LPCTSTR lpszFormat) const;
  CString Format(UINT nFormatID) const;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() : m_span(0), m_status(valid) {}
  COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc), m_status(valid) {}
  COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) { SetDateTimeSpan(lDays, nHours, nMins, nSecs); }

  double m_span;  // days
  DateTimeSpanStatus m_status;

  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  DateTimeSpanStatus GetStatus() const { return m_status; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const;
  double GetTotalMinutes() const;
  double GetTotalSeconds() const;
  long GetDays() const;    // whole days
  long GetHours() const;   // 0..23 of the rest
  long GetMinutes() const;
  long GetSeconds() const;

  BOOL operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
  BOOL operator!=(const COleDateTimeSpan& o) const { return !(*this == o); }
  BOOL operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
  BOOL operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
  BOOL operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
  BOOL operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& o) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& o) const;
  const COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
  const COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }
  COleDateTimeSpan operator-() const;
  operator double() const { return m_span; }

  void SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);
  // %D days, %H hours, %M minutes, %S seconds of the parts, %% a percent sign.
  CString Format(LPCTSTR lpszFormat) const;
  CString Format(UINT nFormatID) const;
};
