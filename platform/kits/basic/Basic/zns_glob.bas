' Global report script: utility procedures shared by every report script.
' Loaded into the engine before a report's own script runs.

' The value, or a replacement when it is empty, Null or blank text.
Function Nz(value, Optional replacement = "")
    If IsNull(value) Or IsEmpty(value) Then
        Nz = replacement
    ElseIf VarIsBlank(value) Then
        Nz = replacement
    Else
        Nz = value
    End If
End Function

Function VarIsBlank(value)
    VarIsBlank = False
    If Not IsObject(value) Then
        If Trim(CStr(value)) = "" Then VarIsBlank = True
    End If
End Function

' Text padded with spaces to a width, on the left or on the right.
Function PadLeft(text, ByVal width As Long)
    Dim s As String
    s = CStr(text)
    If Len(s) < width Then s = Space(width - Len(s)) & s
    PadLeft = s
End Function

Function PadRight(text, ByVal width As Long)
    Dim s As String
    s = CStr(text)
    If Len(s) < width Then s = s & Space(width - Len(s))
    PadRight = s
End Function

' An amount with two decimals and thousands separators.
Function FormatAmount(value)
    FormatAmount = Format(Nz(value, 0), "#,##0.00")
End Function

' A share of a total as a percentage; a zero total gives 0 %.
Function Percent(part, total)
    If total = 0 Then
        Percent = "0 %"
    Else
        Percent = Format(part / total * 100, "0.0") & " %"
    End If
End Function

' The date in the ISO form used in report headers.
Function DateStamp(Optional d = Empty)
    If IsEmpty(d) Then d = Now
    DateStamp = Format(d, "yyyy-mm-dd")
End Function

' Number of items of an automation collection, 0 for Nothing.
Function CountOf(coll)
    If coll Is Nothing Then
        CountOf = 0
    Else
        CountOf = coll.Count
    End If
End Function

' Joins the names of a collection's items with a separator.
Function JoinNames(coll, Optional separator = ", ")
    Dim s As String
    For Each item In coll
        If s <> "" Then s = s & separator
        s = s & item.Name
    Next
    JoinNames = s
End Function
