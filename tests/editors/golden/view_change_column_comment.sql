-- Add comments to the columns
comment on column EMP_V."Last Name"
  is 'It''s the name';

