var S: String; D: TDateTime; Y, M, Dd: Integer; F: Double;
begin
  S := FormatDateTime('dd/mm/yyyy hh:nn:ss', Now) + DateToStr(Date) + TimeToStr(Time);
  S := IntToStr(StrToInt('42')) + FloatToStr(StrToFloat('1,5')) + Trim('  a  ') + UpperCase('b');
  S := Copy('abcdef', 2, 3) + IntToStr(Length(S)) + IntToStr(Pos('c', 'abc')) + LowerCase('X');
  S := FormatFloat('#,##0.00', 1234.567) + Format('%d %s %5.2f %x', [1, 'a', 2.5, 255]);
  S := IIF(True, 'y', 'n') + IntToStr(Round(2.5)) + IntToStr(Trunc(-2.7)) + FloatToStr(Abs(-1.5));
  S := Chr(65) + IntToStr(Ord('A')) + VarToStr(Null) + QuotedStr('it''s');
  if VarIsNull(Null) and ValidInt('12') and ValidFloat('1,5') and ValidDate('01/02/2026') then
    S := S + 'ok';
  D := EncodeDate(2026, 2, 28) + EncodeTime(13, 30, 0, 0);
  DecodeDate(D, Y, M, Dd);
  D := IncMonth(StrToDate('31/01/2026'), 1) + StrToTime('10:20:30');
  S := DateTimeToStr(D) + IntToStr(DayOfWeek(D)) + IntToStr(DaysInMonth(D));
  F := Sqrt(2) + Sin(Pi) + Cos(0) + Exp(1) + Ln(10) + Int(2.5) + Frac(2.5) + Max(1, 2) + Min(3, 4);
  S := StringOfChar('-', 10) + CompareText('a', 'B');
  Delete(S, 1, 2); Insert('x', S, 3); SetLength(S, 5);
end.
