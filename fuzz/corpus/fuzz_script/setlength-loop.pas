var A: array[0..999] of String; I: Integer;
begin
  for I := 0 to 999 do
    SetLength(A[I], 4000000);
  for I := 0 to 999 do
    A[I] := StringOfChar('x', 4000000);
end.
